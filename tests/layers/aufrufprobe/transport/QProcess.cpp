// benannt
#include <QProcess>

// Runs lpr on the path and waits; negative when it cannot start or crashes.
int pflanze(const QString& pfad) { return QProcess::execute(QStringLiteral("lpr"), {pfad}); }
