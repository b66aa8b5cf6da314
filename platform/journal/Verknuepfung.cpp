#include "platform/journal/Verknuepfung.h"

#include <QFileInfo>

namespace velto {

QString LinkZielAusserhalb(const QString& pfad)
{
    const QFileInfo fi(pfad);
    if (!fi.isSymLink())
        return QString();
    const QString ordner = QFileInfo(fi.absolutePath()).canonicalFilePath();
    // A link to nothing: where a create would put the file.
    const QString ziel = fi.exists() ? fi.canonicalFilePath() : fi.symLinkTarget();
    const QString zielOrdner = QFileInfo(QFileInfo(ziel).absolutePath()).canonicalFilePath();
    if (ordner.isEmpty() || zielOrdner.isEmpty())
        return ziel.isEmpty() ? fi.symLinkTarget() : ziel;
    if (zielOrdner == ordner || zielOrdner.startsWith(ordner + QLatin1Char('/')))
        return QString();
    return ziel;
}

QString LinkAusserhalbGrund(const QString& pfad, const QString& ziel)
{
    return QStringLiteral("Die Datei ist eine Verknüpfung auf %1 außerhalb ihres Ordners %2 und wird nicht "
                          "beschrieben. Bitte ersetzen Sie die Verknüpfung durch die Datei selbst.")
        .arg(ziel, QFileInfo(pfad).absolutePath());
}

} // namespace velto
