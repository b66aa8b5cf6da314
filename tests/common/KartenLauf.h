#pragma once
// A class run of report cards as the program runs it, without its windows: the renderer's own
// card job for each pupil (render::ZeugnisJob) as the card service.
#include "lists/Klassenlauf.h"
#include "render/ZeugnisAusgabe.h"
#include "reporttext/Stapeldruck.h"

#include <QList>
#include <memory>

namespace velto::test {

// The renderer's card service as the program installs it, with the class run's order for each
// card; remark labels are not offered (they stop the run).
class RenderKartenDienst : public KartenDienst {
public:
    void zeugnisDrucken(VlGlobal& g, qint16 modus, qint16& pos, qint16& abbruch,
                        const render::DruckAuftrag& auftrag) override
    {
        abbruch = render::ZeugnisJob(g, modus, pos, auftrag).abbruch;
    }
    void bemerkListe(VlGlobal&, qint16&, qint16& abbruch, qint16&) override { abbruch = -1; }
};

// The cards of the classes at directory positions `klassen` as PDF files, through the class run
// as the menu starts it (the batch flag set); the service is installed for the run only.
inline LaufEnde PdfKlassenlauf(VlGlobal& g, const QList<int>& klassen, qint16& abbruch)
{
    setKartenDienst(std::make_shared<RenderKartenDienst>());
    LaufAuswahl wahl;
    wahl.modus = 1;
    wahl.klassen = klassen;
    g.zustand<Stapeldruck>().DruckLaeuft = -1;
    const std::unique_ptr<KlassenJob> job = JobFuer(KlassenJobNr::Pdf, kartenDienst());
    const LaufEnde ende = KlassenLauf(g, wahl, *job, abbruch);
    setKartenDienst({});
    return ende;
}

} // namespace velto::test
