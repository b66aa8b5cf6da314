#include "render/ui/ZeugnisFenster.h"

#include "editor/ui/Druckdienst.h"
#include "editor/ui/TxWord.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

namespace velto::render {

namespace {

void seiteUebernehmen(richtext::Document& nach, const richtext::Document& von)
{
    nach.setPapierBreite(von.PapierBreite());
    nach.setPapierHoehe(von.PapierHoehe());
    nach.setRandLinks(von.RandLinks());
    nach.setRandRechts(von.RandRechts());
    nach.setRandOben(von.RandOben());
    nach.setRandUnten(von.RandUnten());
}

} // namespace

DruckAuftrag MitEditorFenster(VlGlobal& g, DruckAuftrag a)
{
    if (!a.drucker) {
        // A printer of its own for the job: the duplex setting asked for here never stays
        // with the system's printer.
        a.drucker = [](const richtext::Document& d, int von, int bis, bool duplex) {
            std::shared_ptr<QPrinter> drucker = neuerDrucker();
            if (!drucker)
                return richtext::Result::failure(QStringLiteral("Es ist kein Drucker eingerichtet."));
            richtext::PrintOptions o;
            o.fromPage = von;
            o.toPage = bis;
            o.duplex = duplex;
            return druckeDokument(d, *drucker, o);
        };
    }
    if (!a.vorschau) {
        a.vorschau = [&g](ZeugnisDokument& dok) {
            TxWord& w = TxWord::laden(g);
            richtext::Document& imFenster = w.TXTextControl1->dokument();
            imFenster.takeContent(dok.dokument());
            seiteUebernehmen(imFenster, dok.dokument());
            w.VorschauEinrichten();
            const int rueckgabe = w.zeigeModal();
            // The edited card comes back for the write-back; the window closes without asking.
            dok.dokument().takeContent(imFenster);
            g.TxGeaendert = 0;
            TxWord::entladen();
            return rueckgabe;
        };
    }
    return a;
}

ZeugnisJobErgebnis ZeugnisJobMitFenster(VlGlobal& g, int modus, qint16 druckPos, const DruckAuftrag& a)
{
    return ZeugnisJob(g, modus, druckPos, MitEditorFenster(g, a));
}

} // namespace velto::render
