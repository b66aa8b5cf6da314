/*
 * Decides, for a path or a place already found, whether it is a symbolic link leading out of its
 * folder, and words the refusal to write through one.
 */
#include "platform/journal/Verknuepfung.h"

#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Datenordner.h"

#include <QFileInfo>

namespace velto {

QString LinkZielAusserhalb(const QString& pfad) { return LinkZielAusserhalb(Ordnerplatz(pfad)); }

QString LinkZielAusserhalb(const Ordnerplatz& platz)
{
    // Only a place that is a link is asked where it leads out; any other kind gives an empty
    // result.
    return ArtAmPlatz(platz) == PlatzArt::Verknuepfung ? LinkHinausZiel(platz) : QString();
}

QString LinkAusserhalbGrund(const QString& pfad, const QString& ziel)
{
    // A link whose in-folder target is itself a link is refused by naming that onward link
    // instead.
    if (const Ordnerplatz p(pfad); ArtAmPlatz(p) == PlatzArt::Verknuepfung)
        if (const QString innen = LinkInnenZiel(p); !innen.isEmpty() && ArtVon(innen) == PlatzArt::Verknuepfung)
            return QStringLiteral("Die Datei ist %1 und wird nicht beschrieben.").arg(LinkWeiterGrund(innen));
    return QStringLiteral("Die Datei ist eine Verknüpfung auf %1 außerhalb ihres Ordners %2 und wird nicht "
                          "beschrieben. Bitte ersetzen Sie die Verknüpfung durch die Datei selbst.")
        .arg(ziel, QFileInfo(pfad).absolutePath());
}

} // namespace velto
