// benannt
#include <QDir>

// True when the path names an existing folder, checked through QDir.
bool pflanze(const QString& pfad) { return QDir(pfad).exists(); }
