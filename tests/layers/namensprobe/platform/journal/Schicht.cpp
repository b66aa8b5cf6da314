// The file layer itself: its calls by a path are its own.
#include <QFile>
#include <unistd.h>

void schicht(const QString& pfad)
{
    ::unlink(QFile::encodeName(pfad).constData());
    QFile::remove(pfad);
}
