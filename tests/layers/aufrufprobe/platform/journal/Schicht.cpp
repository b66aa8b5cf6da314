// Not named: the file layer's own calls by a path.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int schicht(const char* pfad, const QString& name)
{
    struct stat st {};
    if (::stat(pfad, &st) != 0 || !QFile::exists(name) || QFileInfo(name).size() == 0)
        return -1;
    return ::open(pfad, O_RDONLY | O_CLOEXEC);
}
