#include "platform/journal/Verknuepfung.h"

#include "platform/journal/Datenordner.h"

#include <QFileInfo>

namespace velto {

QString LinkZielAusserhalb(const QString& pfad)
{
    const Ordnerplatz p(pfad);
    return ArtAmPlatz(p) == PlatzArt::Verknuepfung ? LinkHinausZiel(p) : QString();
}

QString LinkAusserhalbGrund(const QString& pfad, const QString& ziel)
{
    return QStringLiteral("Die Datei ist eine Verknüpfung auf %1 außerhalb ihres Ordners %2 und wird nicht "
                          "beschrieben. Bitte ersetzen Sie die Verknüpfung durch die Datei selbst.")
        .arg(ziel, QFileInfo(pfad).absolutePath());
}

} // namespace velto
