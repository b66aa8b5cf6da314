// Opens the check lets pass: the plain-file reader, an open of its descriptor, a folder, a
// file written.
#include "platform/journal/DateiLesen.h"
#include <QFile>
#include <fcntl.h>

QByteArray richtig(const QString& pfad, int fd)
{
    // f.open(QIODevice::ReadOnly) in a comment is no open.
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QFile aus(pfad);
    aus.open(QIODevice::WriteOnly);
    const int ordner = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return velto::GewoehnlicheDateiLesen(pfad, 100).inhalt;
}
