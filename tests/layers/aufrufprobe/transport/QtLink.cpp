// benannt
#include <QFile>

// Creates a symbolic link nach pointing to von through Qt; false on failure.
bool pflanze(const QString& von, const QString& nach) { return QFile::link(von, nach); }
