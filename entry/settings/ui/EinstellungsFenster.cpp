/*
 * Adds to the shared entry window what the settings-driven primary windows show beside their
 * remark fields. Each page gets a label per sub-point list under the captions of fields 3 to 5,
 * and page 1 of the transfer report gets the average box and a list of three school
 * recommendations. kopfErgaenzen fills these from the logic for each pupil, and noteGeaendert
 * keeps the average current for grade boxes 1 to 3. weitereFelder hands both values to the logic's
 * uebertrittSetzen when the record is written. Registration binds the three window kinds to a
 * window entry point, their field names and a defaults callback.
 */
#include "entry/settings/ui/EinstellungsFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "records/VlGlobal.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace velto {

namespace {
// Description geometry is in twips at 15 per pixel. Integer division truncates, so 600 twips give
// 40 px and 610 twips still give 40.
constexpr int TwipsProPixel = 15;
int px(int twips) { return twips / TwipsProPixel; }
} // namespace

EinstellungsFenster::EinstellungsFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent)
    : EingabeFenster(g, std::make_unique<EinstellungsZeugnis>(g, fenster), parent)
{
}

void EinstellungsFenster::seiteErgaenzen(int seite, QWidget* p)
{
    const FensterBeschreibung& b = engine().beschreibung();
    // The top of the next field of the page below `oben`, in twips (the page's end if none).
    auto naechstesOben = [&](int oben) {
        // Starts from the page height, so the lowest field's list runs to the page end; only
        // fields of this page lying strictly lower count.
        int n = b.seitenGroesse.height();
        for (const BemerkungsfeldBeschreibung& fb : b.felder)
            if (fb.seite == seite && fb.entwurf.top() > oben)
                n = std::min(n, fb.entwurf.top());
        return n;
    };
    // Sub-point lists beside Deutsch, Mathematik, Heimat- und Sachunterricht: in the caption
    // column under the field's caption and grade box, down to the next field's caption.
    for (int f : {3, 4, 5}) {
        const BemerkungsfeldBeschreibung& fb = b.felder.at(f);
        if (fb.seite != seite)
            continue;
        auto* l = new QLabel(p);
        l->setObjectName(QStringLiteral("dupLabel%1").arg(f - 3));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // 600 twips (40 px) below the field's top leaves room for its caption and grade box; the
        // height stops 4 px above the next field's top.
        const int oben = px(fb.entwurf.top() + 600);
        l->setGeometry(0, oben, beschriftungsSpalte() - 4, px(naechstesOben(fb.entwurf.top())) - 4 - oben);
        m_unterpunkte << l;
    }
    // Only page 1 of the transfer report gets the average and the recommendation list.
    if (!b.mitUebertritt || seite != 1)
        return;
    // Between fields 8 and 9: the average with its caption, the heading, and the recommendation
    // list under its caption, each entry readable. What stands below moves down to make room.
    const BemerkungsfeldBeschreibung& acht = b.felder.at(8);
    const int links = feld(8)->control()->x();
    // Rows start 6 px under field 8's control: the 22 px average row, then 26 px lower the
    // heading, with the recommendation caption 22 px below that.
    int y = feld(8)->control()->geometry().bottom() + 6;
    auto* schnittText = new QLabel(
        QStringLiteral("Gesamtdurchschnitt aus den Fächern Deutsch, Mathematik, Heimat- und Sachunterricht"), p);
    schnittText->setGeometry(links, y, schnittText->sizeHint().width(), 22);
    m_durchschnitt = new QLineEdit(p);
    m_durchschnitt->setObjectName(QStringLiteral("DurchschnittsNote"));
    m_durchschnitt->setGeometry(schnittText->geometry().right() + 8, y, 60, 22);
    y += 26;
    auto* titel = new QLabel(QStringLiteral("Zusammenfassende Beurteilung"), p);
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    titel->setGeometry(links, y, titel->sizeHint().width(), 20);
    auto* eignung = new QLabel(QStringLiteral("Der Schüler/die Schülerin ist geeignet für den Besuch"), p);
    eignung->setGeometry(links, y + 22, eignung->sizeHint().width(), 20);
    m_zielschulen = new QListWidget(p);
    m_zielschulen->setObjectName(QStringLiteral("Zielschulen"));
    m_zielschulen->addItems({QStringLiteral("einer Mittelschule"),
                             QStringLiteral("einer Mittelschule und einer Realschule"),
                             QStringLiteral("einer Mittelschule, einer Realschule und eines Gymnasiums")});
    m_zielschulen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_zielschulen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list starts 12 px right of the wider caption, and its height is exactly three rows plus
    // the frame, so all three entries show with both scroll bars off.
    const int listeLinks = std::max(titel->geometry().right(), eignung->geometry().right()) + 12;
    const int rahmen = 2 * m_zielschulen->frameWidth();
    m_zielschulen->setGeometry(listeLinks, y, m_zielschulen->sizeHintForColumn(0) + rahmen + 8,
                               3 * m_zielschulen->sizeHintForRow(0) + rahmen);
    // The block ends 6 px below the lower of caption and list; its overlap past the next field's
    // top, unten minus naechstes, is the shift passed on, with the new widgets excluded.
    const int unten = std::max(eignung->geometry().bottom(), m_zielschulen->geometry().bottom()) + 6;
    const int naechstes = px(naechstesOben(acht.entwurf.top()));
    nachUntenRuecken(p, naechstes - 2, unten - naechstes, {schnittText, m_durchschnitt, titel, eignung, m_zielschulen});
}

void EinstellungsFenster::kopfErgaenzen()
{
    bool daz = false;
    const std::optional<QStringList> u = logik().unterpunkte(&daz);
    for (int k = 0; k < m_unterpunkte.size(); ++k) {
        // With no lists all labels are hidden; otherwise label k gets entry k, or empty text when
        // there are fewer entries.
        m_unterpunkte[k]->setVisible(bool(u));
        if (u)
            m_unterpunkte[k]->setText(u->value(k));
    }
    // For German as a second language, field 3's caption is replaced by the alternative caption of
    // its description.
    if (daz)
        if (QLabel* d = ueberschrift(3))
            d->setText(engine().beschreibung().felder.at(3).ueberschriftAlternativ);
    if (m_zielschulen) {
        const int i = ZielschuleAusEignung(m_g.AktSchueler.text(SchuelerSatz::EIGNUNG1));
        // A code without a matching school gives a negative row, and the selection is cleared so
        // that no recommendation appears chosen.
        m_zielschulen->setCurrentRow(i);
        if (i < 0)
            m_zielschulen->clearSelection();
    }
    // Recomputed for every pupil so the box matches the loaded grades.
    BerechneDurchschnitt();
}

void EinstellungsFenster::noteGeaendert(int k)
{
    // Only grade boxes 1 to 3 enter the three-subject average.
    if (k >= 1 && k <= 3)
        BerechneDurchschnitt();
}

void EinstellungsFenster::BerechneDurchschnitt()
{
    if (m_durchschnitt && notenFeld(3))
        m_durchschnitt->setText(DreierSchnitt(notenFeld(1)->text(), notenFeld(2)->text(), notenFeld(3)->text()));
}

void EinstellungsFenster::weitereFelder(SchuelerSatz& satz)
{
    if (!m_durchschnitt)
        return;
    // With nothing selected, -1 is passed on as the recommendation index.
    logik().uebertrittSetzen(satz, m_durchschnitt->text(),
                             m_zielschulen && !m_zielschulen->selectedItems().isEmpty() ? m_zielschulen->currentRow()
                                                                                        : -1);
}

void EinstellungsFensterAnmelden(ZeugnisFensterRegister& r)
{
    // Each kind gets a window entry point that opens on the chosen page and section, its
    // remark-field names when a description exists, and a defaults callback that uses the logic
    // without building a window.
    for (ZeugnisFenster f :
         {ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34, ZeugnisFenster::Zeugnis_G_UZ4}) {
        r.anmelden(f, [f](VlGlobal& g, const ZeugnisWahl& wahl) {
            EinstellungsFenster fenster(g, f);
            return fenster.ZeigeForm(wahl.seite, wahl.abschnitt);
        });
        if (const FensterBeschreibung* b = EinstellungsFensterBeschreibung(f))
            BemerkungsfeldNamenAnmelden(r, f, *b);
        r.vorgabenAnmelden(f, [f](VlGlobal& g, const ZeugnisWahl& wahl) {
            EinstellungsZeugnis logik(g, f);
            return logik.vorgaben(wahl.abschnitt);
        });
    }
}

} // namespace velto
