// benannt
#include <QFile>

// Leaves the file readable and writable by its owner only, nothing for others.
bool pflanze(const QString& pfad) { return QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }
