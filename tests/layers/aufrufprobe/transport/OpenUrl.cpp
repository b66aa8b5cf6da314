// benannt
#include <QDesktopServices>
#include <QUrl>

// Hands the local file to the desktop's default handler; false if none took it.
bool pflanze(const QString& pfad) { return QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)); }
