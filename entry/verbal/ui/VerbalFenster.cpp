#include "entry/verbal/ui/VerbalFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

#include <QLabel>

#include <climits>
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
    groesseSetzen();
    exec();
    return ergebnis();
}

void VerbalFenster::seiteErgaenzen(int seite, QWidget* p)
{
    constexpr int TwipsProPixel = 15;
    // A caption of several subjects takes one line each beside its field; a caption above its
    // field with its explanation in brackets may run on past the field's right edge, where
    // that line is free, up to the page's.
    const int seitenBreite = m_d.beschreibung.seitenGroesse.width() / TwipsProPixel;
    for (const BemerkungsfeldBeschreibung& fb : m_d.beschreibung.felder) {
        auto* l = fb.seite == seite ? p->findChild<QLabel*>(QStringLiteral("Ueberschrift%1").arg(fb.nr)) : nullptr;
        if (!l)
            continue;
        const QRect r = l->geometry();
        const int zeilen = int(fb.ueberschrift.count(QLatin1Char('\n'))) + 1;
        if (!fb.ueberschriftOben && zeilen > 1)
            l->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), zeilen * l->fontMetrics().lineSpacing() + 4));
        const int breite = l->fontMetrics().horizontalAdvance(fb.ueberschrift) + 4;
        if (fb.ueberschriftOben && breite > r.width())
            l->setGeometry(r.x(), r.y(), std::max(r.width(), std::min(breite, seitenBreite - r.x())), r.height());
    }
    QList<QLabel*> reihe;
    for (const GenBBeschreibung::Beschriftung& b : m_d.beschriftungen)
        if (b.seite == seite) {
            // As wide as its text needs, at least the design's width.
            auto* l = new QLabel(b.text, p);
            l->setGeometry(b.ort.x() / TwipsProPixel, b.ort.y() / TwipsProPixel,
                           std::max(b.breite / TwipsProPixel, l->sizeHint().width()), 17);
            reihe << l;
        }
    // A caption that would reach the next one of its row starts further left, as far as the
    // one before it leaves room.
    for (QLabel* l : reihe) {
        int links = 0, naechste = INT_MAX;
        for (QLabel* a : reihe) {
            if (a == l || a->y() != l->y())
                continue;
            if (a->x() < l->x())
                links = std::max(links, a->x() + a->sizeHint().width() + 8);
            else
                naechste = std::min(naechste, a->x());
        }
        const int ueber = l->x() + l->sizeHint().width() + 8 - naechste;
        if (ueber > 0)
            l->setGeometry(std::max(links, l->x() - ueber), l->y(), std::min(l->width(), naechste - 8 - links), 17);
    }
    if (seite != 0 || m_d.teilbereiche == GenBBeschreibung::Teilbereiche::Keine)
        return;
    const QList<BemerkungsfeldBeschreibung>& f = m_d.beschreibung.felder;
    for (int i = 0; i < 5 && 3 + i < f.size(); ++i) {
        const int feld = m_d.teilbereicheJeFeld ? 3 + i : 3;
        const int oben = f.at(feld).entwurf.top() + (m_d.teilbereicheJeFeld ? 255 : 360 + 255 * i);
        auto* l = new QLabel(p);
        l->setObjectName(QStringLiteral("lblDuP%1").arg(i));
        l->setAlignment(Qt::AlignRight);
        // Right-aligned up to the field, reaching further left where a caption needs it.
        const int rechts = (120 + 2040) / TwipsProPixel;
        l->setGeometry(0, oben / TwipsProPixel, rechts, 17);
        m_teilbereiche << l;
    }
}

void VerbalFenster::kopfErgaenzen()
{
    const std::optional<QStringList> t = logik().teilbereiche();
    for (int i = 0; i < m_teilbereiche.size(); ++i)
        m_teilbereiche[i]->setText(t ? t->value(i) : QString());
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
        BemerkungsfeldNamenAnmelden(r, f, d->beschreibung);
        r.vorgabenAnmelden(f, [d](VlGlobal& g, const ZeugnisWahl&) {
            VerbalZeugnis logik(g, *d);
            return logik.vorgaben(logik.abschnittFuerSchule());
        });
    }
}

void VerbalFensterAnmelden(ZeugnisFensterRegister& r)
{
    GenBFensterAnmelden(r, {ZeugnisFenster::ZeugnGJ1, ZeugnisFenster::ZeugnGB, ZeugnisFenster::ZeugnGW},
                        VerbalBeschreibung);
}

} // namespace velto
