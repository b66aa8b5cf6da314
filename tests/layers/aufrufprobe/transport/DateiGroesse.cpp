// benannt
#include <QFile>

// Reads the file's size through a temporary QFile built from the path.
qint64 pflanze(const QString& pfad) { return QFile(pfad).size(); }
