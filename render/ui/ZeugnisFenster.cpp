#include "render/ui/ZeugnisFenster.h"
#include "editor/EditorZustand.h"

#include "editor/ui/TxWord.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

namespace velto::render {

namespace {

// The card in the editor window for as long as the object lives: the window is loaded and
// takes over the card with its page; at the end the card, edited or not, goes back with its
// page to the renderer's document and the window closes without asking.
class ImFenster {
public:
    ImFenster(VlGlobal& g, richtext::Document& karte) : m_g(g), m_karte(karte), m_w(TxWord::laden(g))
    {
        // The page goes over with the card, so the card is laid out once, at its own page.
        m_w.TXTextControl1->dokument().takeContent(karte, true);
    }
    ~ImFenster()
    {
        m_karte.takeContent(m_w.TXTextControl1->dokument(), true);
        m_g.zustand<EditorZustand>().TxGeaendert = 0;
        TxWord::entladen();
    }
    ImFenster(const ImFenster&) = delete;
    ImFenster& operator=(const ImFenster&) = delete;
    TxWord& fenster() { return m_w; }

private:
    VlGlobal& m_g;
    richtext::Document& m_karte;
    TxWord& m_w;
};

} // namespace

DruckAuftrag MitEditorFenster(VlGlobal& g, DruckAuftrag a)
{
    if (!a.drucker) {
        // The editor window prints on a printer of its own for the job, so the duplex
        // setting asked for here never stays with the system's printer.
        a.drucker = [&g](richtext::Document& d, int von, int bis, bool duplex) {
            ImFenster f(g, d);
            return f.fenster().druckeSeiten(von, bis, duplex);
        };
    }
    if (!a.vorschau) {
        a.vorschau = [&g](ZeugnisDokument& dok, qint16 druckPos) {
            ImFenster f(g, dok.dokument());
            f.fenster().VorschauEinrichten(druckPos);
            return f.fenster().zeigeModal();
        };
    }
    return a;
}

ZeugnisJobErgebnis ZeugnisJobMitFenster(VlGlobal& g, int modus, qint16 druckPos, const DruckAuftrag& a)
{
    return ZeugnisJob(g, modus, druckPos, MitEditorFenster(g, a));
}

} // namespace velto::render
