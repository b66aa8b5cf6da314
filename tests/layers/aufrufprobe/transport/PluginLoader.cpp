// benannt
#include <QPluginLoader>

bool pflanze(const QString& pfad)
{
    // Loads the library at the path as a Qt plugin; false on failure.
    QPluginLoader l(pfad);
    return l.load();
}
