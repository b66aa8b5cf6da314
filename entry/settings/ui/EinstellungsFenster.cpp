#include "entry/settings/ui/EinstellungsFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "records/VlGlobal.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace velto {

namespace {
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
    // Sub-point lists beside Deutsch, Mathematik, Heimat- und Sachunterricht.
    for (int f : {3, 4, 5}) {
        const BemerkungsfeldBeschreibung& fb = b.felder.at(f);
        if (fb.seite != seite)
            continue;
        auto* l = new QLabel(p);
        l->setObjectName(QStringLiteral("dupLabel%1").arg(f - 3));
        l->setWordWrap(true);
        l->setGeometry(0, px(fb.entwurf.top()) + 20, px(1500), px(fb.entwurf.height()));
        m_unterpunkte << l;
    }
    if (!b.mitUebertritt || seite != 1)
        return;
    auto* ue = new QWidget(p);
    ue->setGeometry(px(7000), px(4500), px(5500), px(1200));
    auto* ul = new QVBoxLayout(ue);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->addWidget(
        new QLabel(QStringLiteral("Gesamtdurchschnitt aus den Fächern Deutsch, Mathematik, Heimat- und Sachunterricht"), ue));
    m_durchschnitt = new QLineEdit(ue);
    m_durchschnitt->setObjectName(QStringLiteral("DurchschnittsNote"));
    ul->addWidget(m_durchschnitt);
    ul->addWidget(new QLabel(QStringLiteral("Der Schüler/die Schülerin ist geeignet für den Besuch"), ue));
    m_zielschulen = new QListWidget(ue);
    m_zielschulen->setObjectName(QStringLiteral("Zielschulen"));
    m_zielschulen->addItems({QStringLiteral("einer Mittelschule"),
                             QStringLiteral("einer Mittelschule und einer Realschule"),
                             QStringLiteral("einer Mittelschule, einer Realschule und eines Gymnasiums")});
    ul->addWidget(m_zielschulen);
}

void EinstellungsFenster::kopfErgaenzen()
{
    bool daz = false;
    const std::optional<QStringList> u = logik().unterpunkte(&daz);
    for (int k = 0; k < m_unterpunkte.size(); ++k) {
        m_unterpunkte[k]->setVisible(bool(u));
        if (u)
            m_unterpunkte[k]->setText(u->value(k));
    }
    if (daz)
        if (QLabel* d = ueberschrift(3))
            d->setText(QStringLiteral("Deutsch als Zweitsprache"));
    if (m_zielschulen) {
        const int i = ZielschuleAusEignung(m_g.AktSchueler.text(SchuelerSatz::EIGNUNG1));
        m_zielschulen->setCurrentRow(i);
        if (i < 0)
            m_zielschulen->clearSelection();
    }
    BerechneDurchschnitt();
}

void EinstellungsFenster::noteGeaendert(int k)
{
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
    logik().uebertrittSetzen(satz, m_durchschnitt->text(),
                             m_zielschulen && !m_zielschulen->selectedItems().isEmpty() ? m_zielschulen->currentRow()
                                                                                        : -1);
}

void EinstellungsFensterAnmelden(ZeugnisFensterRegister& r)
{
    for (ZeugnisFenster f :
         {ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34, ZeugnisFenster::Zeugnis_G_UZ4}) {
        r.anmelden(f, [f](VlGlobal& g, const ZeugnisWahl& wahl) {
            EinstellungsFenster fenster(g, f);
            return fenster.ZeigeForm(wahl.seite, wahl.abschnitt);
        });
    }
}

} // namespace velto
