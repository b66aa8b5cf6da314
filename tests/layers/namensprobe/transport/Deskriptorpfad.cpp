// Planted: a file reached through a path built from a folder's descriptor, past the file layer
// (named as an open by a path and as a path built from a descriptor).
#include <QFile>
#include <fcntl.h>

int pflanzeDeskriptorpfad(int ordner)
{
    return ::open(QFile::encodeName(QStringLiteral("/proc/self/fd/%1/DZSN.DAT").arg(ordner)).constData(), O_RDONLY); // benannt
}
