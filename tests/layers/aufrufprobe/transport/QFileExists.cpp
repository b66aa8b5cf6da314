// benannt
#include <QFile>

// Checks through QFile whether the path exists, without opening anything.
bool pflanze(const QString& pfad) { return QFile::exists(pfad); }
