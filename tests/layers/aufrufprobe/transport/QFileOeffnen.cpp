// benannt
#include <QFile>

QByteArray pflanze(const QString& pfad)
{
    QFile f;
    f.setFileName(pfad);
    // Reads the whole file at once; an empty array when it cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
