// benannt
#include <QStandardPaths>

// Searches the application data folders for name; empty string when not found.
QString pflanze(const QString& name) { return QStandardPaths::locate(QStandardPaths::AppDataLocation, name); }
