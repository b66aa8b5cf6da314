// benannt
#include <QDir>
#include <QFileInfo>

qint64 pflanze(const QString& ordner)
{
    qint64 summe = 0;
    // Sums the sizes of plain file entries; zero when the folder is empty or unreadable.
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files))
        summe += fi.size();
    return summe;
}
