#include "entry/verbal/ui/VerbalFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

#include <QLineEdit>

namespace velto {

VerbalFenster::VerbalFenster(VlGlobal& g, const GenBBeschreibung& d, QWidget* parent)
    : EingabeFenster(g, std::make_unique<VerbalZeugnis>(g, d), parent), m_d(d)
{
}

bool VerbalFenster::laden()
{
    // The section follows the school type: ZeugnGJ1 reads [ZeugnLB1] in a special school.
    return EingabeFenster::laden(0, logik().abschnittFuerSchule());
}

FensterErgebnis VerbalFenster::zeigen()
{
    if (!laden())
        return FensterErgebnis::geschlossen();
    exec();
    return ergebnis();
}

void VerbalFenster::kopfErgaenzen()
{
    // A code comes only from the key list (F1); typing would change nothing.
    if (!m_d.fspEingabe)
        faecherspiegelFeld()->setReadOnly(true);
}

bool VerbalFenster::zeugnisartBestaetigen(const QString& alt, const QString& neu)
{
    if (GenBRuecksetzFelder(m_d, alt, neu, logik().jahrgangsstufe()).isEmpty())
        return true;
    // The reset empties what the teacher wrote: only on an explicit yes.
    return msgBox(RuecksetzFrage(), QStringLiteral("Ändern der Zeugnisart"), MsgIcon::Question, MsgButtons::YesNo, 2)
        == MsgAnswer::Yes;
}

void VerbalFenster::zeugnisartAngenommen(const QString& alt, const QString& neu)
{
    for (int i : GenBRuecksetzFelder(m_d, alt, neu, logik().jahrgangsstufe()))
        if (Bemerkungsfeld* f = feld(i); f && !f->gesperrt())
            f->control()->setText(QStringLiteral(" -/-"));
}

void GenBFensterAnmelden(ZeugnisFensterRegister& r, const QList<ZeugnisFenster>& fenster,
                         const GenBBeschreibung* (*beschreibung)(ZeugnisFenster))
{
    for (ZeugnisFenster f : fenster) {
        const GenBBeschreibung* d = beschreibung(f);
        if (!d)
            continue;
        r.anmelden(f, [d](VlGlobal& g, const ZeugnisWahl&) {
            VerbalFenster fenster(g, *d);
            return fenster.zeigen();
        });
    }
}

void VerbalFensterAnmelden(ZeugnisFensterRegister& r)
{
    GenBFensterAnmelden(r, {ZeugnisFenster::ZeugnGJ1, ZeugnisFenster::ZeugnGB, ZeugnisFenster::ZeugnGW},
                        VerbalBeschreibung);
}

} // namespace velto
