// Planted: in the file layer too, a folder it made is never removed by its path (rmdir), however
// the call is spelt. Every statement the check must name is marked on its first line.
#include <QDir>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

void pflanzeOrdnerWeg(const QString& pfad, int oben, const char* name)
{
    QDir().rmdir(pfad); // benannt
    QDir::root().rmdir(pfad); // benannt
    ::rmdir(pfad.toLocal8Bit().constData()); // benannt
    QDir(pfad).removeRecursively(); // benannt
    // The forms that pass: removed from the folder above as opened.
    ::unlinkat(oben, name, AT_REMOVEDIR);
}
