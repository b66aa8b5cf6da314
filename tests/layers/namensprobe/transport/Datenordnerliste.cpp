// Planted: the data set's folder listed or opened by its path, past the folder its set holds.
// Every statement the check must name is marked on its first line.
#include "records/VlGlobal.h"
#include <QDir>
#include <QDirIterator>
#include <dirent.h>

QStringList pflanzeDatenordner(const velto::VlGlobal& g, const QString& datOrdner)
{
    QStringList namen = QDir(g.DatPfad).entryList(QDir::Files); // benannt
    const QDir daten(g.DatPfad); // benannt
    QDirIterator it(datOrdner, QDirIterator::Subdirectories); // benannt
    DIR* d = ::opendir(QFile::encodeName(g.DatPfad).constData()); // benannt
    namen << QDir(datOrdner).entryInfoList().first().fileName(); // benannt
    // Only strings: the folder's path put together and compared, nothing opened by it.
    const QString eigen = QDir::cleanPath(QDir(g.DatPfad).absolutePath());
    return namen << eigen << QDir(datOrdner).filePath(QStringLiteral("DZSN.DAT"));
}
