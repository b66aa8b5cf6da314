// Calls the check lets pass: the file layer's, a descriptor's, a string's and a list's, a
// variable named like a call, and calls named in a literal or a comment.
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

bool richtig(const QString& pfad, int fd, QStringList& liste, QHash<QString, int>& namen)
{
    // QFile::remove(pfad) in a comment is no removal.
    struct stat st {};
    ::fstat(fd, &st);
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QString text = QStringLiteral("rename(von, nach) in a string is no rename");
    text.remove(QLatin1Char('x'));
    liste.remove(0);
    namen.remove(pfad);
    QFile stat(pfad);
    const qint64 n = liste.size();
    const QString name = QFileInfo(pfad).fileName();
    velto::StandardDateizugriff().entfernen(pfad);
    return velto::ArtVon(pfad) == velto::PlatzArt::Datei && velto::AustauschPfadDa(pfad) && n > 0 && !name.isEmpty();
}
