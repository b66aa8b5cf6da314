#include "entry/primary/ui/PrimaerFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/primary/PrimaerRegeln.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace velto {

namespace {

constexpr int TwipsProPixel = 15;
int px(int twips) { return twips / TwipsProPixel; }

using F = ZeugnisFenster;

QLabel* beschriftung(QWidget* p, const QString& text, int links, int oben, int breite = 2000)
{
    auto* l = new QLabel(text, p);
    l->setGeometry(px(links), px(oben), px(breite), 17);
    return l;
}

} // namespace

PrimaerFenster::PrimaerFenster(VlGlobal& g, ZeugnisFenster fenster, QWidget* parent)
    : EingabeFenster(g, std::make_unique<PrimaerZeugnis>(g, fenster), parent)
{
}

void PrimaerFenster::seiteErgaenzen(int seite, QWidget* p)
{
    const F f = logik().fenster();
    if (f == F::ZeugnGJ)
        return;
    if (f == F::Info_4) {
        const char* faecher[] = {"Religionslehre/Ethik", "Deutsch/DaZ", "Mathematik", "Heimat- und Sachunterricht",
                                 "Werken und Gestalten", "Kunst", "Musik", "Sport"};
        for (int i = 0; i < 8; ++i)
            beschriftung(p, QString::fromUtf8(faecher[i]), 120, 120 + 480 * i, 2775)->setAlignment(Qt::AlignRight);
        return;
    }
    const bool ue = f == F::ZeugnGU4;
    if (seite == 0) {
        // The five German sub-areas, captioned when the pupil is shown.
        const FensterBeschreibung& b = engine().beschreibung();
        for (int i = 0; i < 5; ++i) {
            const QRect e = b.felder.at(3 + i).entwurf;
            QLabel* l = beschriftung(p, QString(), 120, e.top() + 300, 2655);
            l->setObjectName(QStringLiteral("lblDuP%1").arg(i));
            m_teilbereiche << l;
        }
        return;
    }
    beschriftung(p, QStringLiteral("Mathematik"), 360, 600);
    const char* faecher[] = {"Werken und Gestalten", "Kunst", "Musik", "Sport"};
    const char* faecherUe[] = {"Werken/Textiles Gestalten", "Kunsterziehung", "Musikerziehung", "Sporterziehung"};
    const int links[] = {120, 2280, 3840, 5640};
    for (int i = 0; i < 4; ++i)
        beschriftung(p, QString::fromUtf8(ue ? faecherUe[i] : faecher[i]), links[i], 3240, 1500);
    if (!ue)
        return;
    beschriftung(p, QStringLiteral("Gesamtdurchschnitt aus den Fächern Deutsch, Mathematik und Heimat- und Sachunterricht"),
                 1080, 4320, 7935);
    m_schnitt = new QLabel(p);
    m_schnitt->setObjectName(QStringLiteral("LSchnitt"));
    m_schnitt->setAlignment(Qt::AlignCenter);
    m_schnitt->setFrameShape(QFrame::Box);
    m_schnitt->setGeometry(px(9120), px(4200), px(855), px(375));
    beschriftung(p, QStringLiteral("Zusammenfassende Beurteilung"), 720, 4560, 1695);
    auto* rahmen = new QGroupBox(QStringLiteral("Eignung"), p);
    rahmen->setObjectName(QStringLiteral("Frame1"));
    rahmen->setGeometry(px(2640), px(4560), px(7095), px(1215));
    auto* gruppe = new QButtonGroup(rahmen);
    const char* optionen[] = {"Mittelschule", "Mittelschule und Realschule", "Mittelschule, Realschule und Gymnasium"};
    const int breite[] = {4335, 4095, 5535};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(optionen[i]), rahmen);
        o->setObjectName(QStringLiteral("OptEignung%1").arg(i));
        o->setGeometry(px(960), px(120 + 360 * i) + 12, px(breite[i]), px(255) + 4);
        gruppe->addButton(o, i);
        m_eignung << o;
    }
}

void PrimaerFenster::datensatzErgaenzen()
{
    // A transfer report whose first field was stored as the bare dash shows the sentence to
    // complete instead, in the font of the stored text.
    if (logik().fenster() != F::ZeugnGU4)
        return;
    Bemerkungsfeld* f = feld(0);
    if (!f || f->gesperrt() || !NurStrich(f->control()->text()))
        return;
    richtext::TextControl* tc = f->control();
    tc->setSelStart(0);
    tc->setSelLength(-1);
    tc->setSelText(logik().standardText(0));
    tc->setSelStart(0);
    tc->setSelLength(0);
}

void PrimaerFenster::kopfErgaenzen()
{
    if (logik().fenster() == F::ZeugnGJ) {
        zeugnisartFeld()->setReadOnly(true);
        return;
    }
    if (const std::optional<QStringList> t = logik().teilbereiche())
        for (int i = 0; i < m_teilbereiche.size(); ++i)
            m_teilbereiche[i]->setText(t->value(i));
    if (!m_eignung.isEmpty()) {
        const int i = ZielschuleAusEignung(m_g.ZeugnisTeile[17]);
        for (QRadioButton* o : m_eignung)
            o->setChecked(false);
        if (QRadioButton* o = m_eignung.value(i))
            o->setChecked(true);
    }
    BerechneDurchschnitt();
}

void PrimaerFenster::noteGeaendert(int k)
{
    if (k >= 1 && k <= 3)
        BerechneDurchschnitt();
}

void PrimaerFenster::BerechneDurchschnitt()
{
    if (m_schnitt && notenFeld(3))
        m_schnitt->setText(DreierSchnitt(notenFeld(1)->text(), notenFeld(2)->text(), notenFeld(3)->text()));
}

void PrimaerFenster::weitereFelder(SchuelerSatz& satz)
{
    if (!m_schnitt)
        return;
    int option = -1;
    for (int i = 0; i < m_eignung.size(); ++i)
        if (m_eignung.at(i)->isChecked())
            option = i;
    logik().uebertrittSetzen(satz, m_schnitt->text(), option);
}

void PrimaerFenster::zeugnisartAngenommen(const QString&, const QString& neu) { logik().zeugnisartGewechselt(neu); }

void PrimaerFensterAnmelden(ZeugnisFensterRegister& r)
{
    for (ZeugnisFenster f : {F::ZeugnGJ3, F::ZeugnGU4, F::Info_4, F::ZeugnGJ}) {
        r.anmelden(f, [f](VlGlobal& g, const ZeugnisWahl& wahl) {
            PrimaerFenster fenster(g, f);
            return fenster.ZeigeForm(wahl.zweiteSeite ? 1 : 0, ZeugnisFensterName(f));
        });
    }
}

} // namespace velto
