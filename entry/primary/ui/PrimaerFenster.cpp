#include "entry/primary/ui/PrimaerFenster.h"

#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/primary/PrimaerRegeln.h"
#include "entry/primary/PrimaerZeugnis.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/VlGlobal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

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
            // The first under "Deutsch" and its grade box, the others level with their field.
            QLabel* l = beschriftung(p, QString(), 120, e.top() + (i == 0 ? 360 : 60), 2655);
            l->setObjectName(QStringLiteral("lblDuP%1").arg(i));
            m_teilbereiche << l;
        }
        return;
    }
    // "Mathematik" heads the page beside its grade box, which it never reaches.
    QLineEdit* mathe = notenFeld(2);
    QLabel* matheTitel = beschriftung(p, QStringLiteral("Mathematik"), 360, 0);
    matheTitel->setGeometry(px(360), mathe->y(), mathe->x() - 4 - px(360), std::min(mathe->height(), 16));
    const char* faecher[] = {"Werken und Gestalten", "Kunst", "Musik", "Sport"};
    const char* faecherUe[] = {"Werken/Textiles Gestalten", "Kunsterziehung", "Musikerziehung", "Sporterziehung"};
    // The row of grades, each caption left of its box, and under it the key boxes with their
    // captions and key texts: at the design's height of the grade row, below field 12 in the
    // transfer report (whose design put them on top of it). What stands below moves down.
    const int abstand = 16;
    const int reihe = ue ? feld(12)->control()->geometry().bottom() + 6 : notenFeld(4)->y();
    int x = px(120);
    QList<QWidget*> gesetzt;
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = notenFeld(4 + i);
        QLabel* l = beschriftung(p, QString::fromUtf8(ue ? faecherUe[i] : faecher[i]), 0, 0);
        l->setGeometry(x, reihe, l->sizeHint().width(), box->height());
        box->move(l->geometry().right() + 5, reihe);
        x = box->geometry().right() + abstand;
        gesetzt << l << box;
    }
    x = px(120);
    const int schluesselReihe = reihe + notenFeld(4)->height() + 6;
    int unten = schluesselReihe;
    for (const char* name : {"SportBefr", "Klassenziel"}) {
        QLineEdit* box = schluesselFeld(QString::fromLatin1(name));
        QLabel* titel = p->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Titel"));
        QLabel* text = p->findChild<QLabel*>(QStringLiteral("EntSchlLbl%1").arg(name == QLatin1String("SportBefr") ? 0 : 1));
        if (!box || !titel || !text)
            continue;
        titel->setGeometry(x, schluesselReihe, titel->sizeHint().width(), box->height());
        box->move(titel->geometry().right() + 5, schluesselReihe);
        text->setGeometry(box->geometry().right() + 8, schluesselReihe, px(3000), box->height());
        x = text->geometry().right() + abstand;
        unten = box->geometry().bottom();
        gesetzt << titel << box << text;
    }
    if (!ue) {
        const int naechstes = feld(12)->control()->y();
        nachUntenRuecken(p, naechstes - 2, unten + 8 - naechstes, gesetzt);
        return;
    }
    const int schnittOben = unten + 8;
    QLabel* schnittText = beschriftung(
        p, QStringLiteral("Gesamtdurchschnitt aus den Fächern Deutsch, Mathematik und Heimat- und Sachunterricht"), 1080, 0);
    schnittText->setGeometry(px(1080), schnittOben, schnittText->sizeHint().width(), 25);
    m_schnitt = new QLabel(p);
    m_schnitt->setObjectName(QStringLiteral("LSchnitt"));
    m_schnitt->setAlignment(Qt::AlignCenter);
    m_schnitt->setFrameShape(QFrame::Box);
    m_schnitt->setGeometry(std::max(px(9120), schnittText->geometry().right() + 8), schnittOben, px(855), 25);
    const int eignungOben = m_schnitt->geometry().bottom() + 8;
    auto* rahmen = new QGroupBox(QStringLiteral("Eignung"), p);
    rahmen->setObjectName(QStringLiteral("Frame1"));
    auto* optionen = new QVBoxLayout(rahmen);
    auto* gruppe = new QButtonGroup(rahmen);
    const char* text[] = {"Mittelschule", "Mittelschule und Realschule", "Mittelschule, Realschule und Gymnasium"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(text[i]), rahmen);
        o->setObjectName(QStringLiteral("OptEignung%1").arg(i));
        optionen->addWidget(o);
        gruppe->addButton(o, i);
        m_eignung << o;
    }
    rahmen->setGeometry(px(2640), eignungOben, std::max(px(7095), rahmen->sizeHint().width()), rahmen->sizeHint().height());
    // The heading left of the frame, on two lines where it needs them.
    QLabel* zusammen = beschriftung(p, QStringLiteral("Zusammenfassende Beurteilung"), 0, 0);
    zusammen->setWordWrap(true);
    zusammen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    zusammen->setGeometry(0, eignungOben + 6, rahmen->x() - 8, rahmen->height() - 6);
    // Field 13 with its caption below the frame.
    const int feld13 = ueberschrift(13)->y();
    nachUntenRuecken(p, feld13 - 2, rahmen->geometry().bottom() + 8 - feld13,
                     gesetzt + QList<QWidget*>{schnittText, m_schnitt, rahmen, zusammen});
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
        for (int i = 0; i < m_teilbereiche.size(); ++i) {
            m_teilbereiche[i]->setText(t->value(i));
            // German as a second language has fewer sub-areas than the regular subject: a field
            // without a sub-area is not shown, so that nothing is typed into a field without a
            // name (its file is kept as it is).
            if (Bemerkungsfeld* b = feld(3 + i)) {
                const bool da = !t->value(i).trimmed().isEmpty();
                b->control()->setVisible(da);
                if (QLabel* platz = findChild<QLabel*>(QStringLiteral("Label%1").arg(b->nr())))
                    platz->setVisible(da);
                if (!da && b->warnbild())
                    b->warnbild()->hide();
            }
        }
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
        if (const FensterBeschreibung* b = PrimaerBeschreibung(f))
            BemerkungsfeldNamenAnmelden(r, f, *b);
        r.vorgabenAnmelden(f, [f](VlGlobal& g, const ZeugnisWahl&) {
            PrimaerZeugnis logik(g, f);
            return logik.vorgaben(ZeugnisFensterName(f));
        });
    }
}

} // namespace velto
