// benannt
#include <QSaveFile>

bool pflanze(const QString& pfad, const QByteArray& inhalt)
{
    QSaveFile f(pfad);
    // A short write skips commit, so the path keeps its old content and the temporary is dropped.
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size() && f.commit();
}
