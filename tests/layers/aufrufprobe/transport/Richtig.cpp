// Not named: a descriptor's open and looks, names and paths put together as strings, and the
// file layer's own readers.
#include "platform/journal/DateiLesen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

QByteArray richtig(int fd, const QString& pfad)
{
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QByteArray();
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QByteArray();
    const QString name = QFileInfo(pfad).fileName() + QDir(QDir::cleanPath(pfad)).filePath(QStringLiteral("x"));
    return f.readAll() + name.toUtf8() + velto::GewoehnlicheDateiLesen(pfad, 100).inhalt;
}
