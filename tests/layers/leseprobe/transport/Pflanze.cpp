// Planted: files opened for reading past the plain-file reader.
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <fstream>

QByteArray pflanzeQFile(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void pflanzeStroeme(const char* pfad)
{
    std::ifstream ein(pfad);
    FILE* f = fopen(pfad, "rb");
    const int fd = ::open(pfad, O_RDONLY | O_CLOEXEC);
}
