// Which template row a pupil's card is made from: the one choice of the card, of its checks and
// of the entry window's counts of lines. Below the renderer and the card's checks, which both
// ask it; it asks only the template table and the choice.
#include "render/ZeugnisDrucken.h"

#include "records/VlGlobal.h"
#include "records/Dateinamen.h"
#include "render/Vorlagen.h"
#include "render/VorlagenWahl.h"
#include "reporttext/Formular.h"
#include "reporttext/Noten.h"
#include "reporttext/Textwerk.h"

#include <optional>

namespace velto::render {

using textwerk::trim;

namespace {

VorlagenEingabe eingabe(const VlGlobal& g, const QString& schulart, const QString& formular, const QString& art,
                        const QString& code)
{
    VorlagenEingabe e;
    e.schulart = schulart;
    e.formular = formular;
    e.art = art;
    e.code = code;
    e.stufe = g.AktSchueler.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    e.eignung5 = g.AktSchueler.text(SchuelerSatz::EIGNUNG5);
    e.klassenart = g.AktKlasse.text(KlassenSatz::K_ART);
    e.schuljahr = g.AktSchule.text(SchulSatz::S_SCHULJAHR);
    return e;
}

} // namespace

VorlagenEingabe VorlagenEingabeAus(const ZeugnisKontext& k)
{
    return eingabe(k.g, k.Schulart, k.AktFormular, k.teil(1), k.teil(2));
}

namespace {

// The template row the current pupil's card is made from, as the entry window and the card
// choose it: both answers below come from this one choice.
std::optional<VorlagenWahlErgebnis> eigeneVorlage(const VlGlobal& g)
{
    QString formular;
    FormFlags flags;
    ZFormName(g, formular, flags);
    return VorlagenWahl(eingabe(g, trim(g.AktSchule.text(SchulSatz::S_SCHULART)), formular, g.ZeugnisTeile[1],
                                g.ZeugnisTeile[2]),
                        ProgrammVorlagenTabelle(MitSchraegstrich(g.PrgPfad)));
}

} // namespace

int EigeneWahlfachZeilen(const VlGlobal& g)
{
    const auto wahl = eigeneVorlage(g);
    return WahlfachZeilen(wahl ? wahl->zusatzzeilen : WahlfachZeilenMax);
}

int KartenZweigzeilen(const VlGlobal& g)
{
    const auto wahl = eigeneVorlage(g);
    return wahl ? wahl->zweigzeilen : 0;
}

bool VorlageWaehlen(ZeugnisKontext& k)
{
    const VorlagenTabelle* tabelle = ProgrammVorlagenTabelle(MitSchraegstrich(k.g.PrgPfad));
    const auto wahl = VorlagenWahl(VorlagenEingabeAus(k), tabelle);
    if (!wahl)
        return false;
    k.wahl = *wahl;
    // A school type the template table adds is filled from here on like the program's own
    // type its cards are built like.
    if (tabelle && tabelle->schularten.contains(k.Schulart))
        k.Schulart = tabelle->schularten.value(k.Schulart);
    return true;
}

} // namespace velto::render
