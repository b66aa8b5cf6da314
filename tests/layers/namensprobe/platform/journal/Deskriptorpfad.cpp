// Planted: in the file layer too, a folder is never reached again through a path built from its
// descriptor, however the path is spelt.
#include <QString>
#include <cstdio>

QString pflanzeDurchOrdner(int fd, const QString& name)
{
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "/proc/self/fd/%d", fd); // benannt
    const QString ordner = QStringLiteral("/proc/self/fd/%1").arg(fd); // benannt
    return ordner + QLatin1Char('/') + name + QString::fromLatin1(puffer);
}
