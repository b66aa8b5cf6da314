#include "records/dienste/ZeigerAenderung.h"

#include "records/dienste/Klassen.h"
#include "records/dienste/Mehrplatz.h"

#include <memory>

namespace velto {

bool ZeigerAenderungBeginnen(VlGlobal& g, ZeigerArt art)
{
    const QString path = ZeigerDateiPfad(g, art);
    if (AenderungOffen(g, path))
        return true;
    auto sperre = std::make_unique<Schreibsperre>(g);
    if (!sperre->gehalten())
        return false;
    if (VonAnderenGeaendert(g, path)) {
        const qint16 pos = ZeigerlisteVon(g, art).Pos;
        ZeigerLaden(g, art);
        ZeigerlisteVon(g, art).Pos = pos;
    }
    // The second text-module order goes with the first.
    if (art == ZeigerArt::Bemerk && VonAnderenGeaendert(g, ZeigerDateiPfad(g, ZeigerArt::BemerkSl)))
        ZeigerLaden(g, ZeigerArt::BemerkSl);
    // A new pupil is looked up in the class directory.
    if (art == ZeigerArt::DZSN)
        KlVerzAuffrischen(g);
    AenderungHalten(g, path, std::move(sperre));
    return true;
}

} // namespace velto
