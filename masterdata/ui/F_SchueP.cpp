#include "masterdata/ui/F_SchueP.h"

#include "masterdata/Schuelerauswahl.h"
#include "masterdata/ui/Fenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "records/Maske.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

namespace {

// A box that takes no typing looks so: the window's background instead of an entry box's.
void nurLesen(QLineEdit* box, bool an)
{
    box->setReadOnly(an);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, (an ? box->palette() : QApplication::palette(box)).color(an ? QPalette::Window : QPalette::Base));
    box->setPalette(p);
}

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = QStringLiteral("Zeugnis");
    b.neu = QStringLiteral("&neu");
    b.loeschen.clear(); // pupils are never deleted here
    b.suchen = QStringLiteral("s&uchen");
    b.schliessen = QStringLiteral("&schließen");
    b.speichern = QStringLiteral("abs&peichern");
    b.abbrechen = QStringLiteral("&abbrechen");
    b.menuFolgender = QStringLiteral("&Folgender");
    b.menuVorheriger = QStringLiteral("&Vorgänger");
    b.menuErster = QStringLiteral("&Erster Schüler");
    b.menuLetzter = QStringLiteral("&Letzter  Schüler");
    b.menuEinfuegen = QStringLiteral("&Einsetzen");
    b.rollbalken = true;
    return b;
}

// The captions of the boxes that have one. A caption the program has always broken after
// its hyphen ("Namensbe- standteile:") is shown on two lines there.
const char* const kBeschriftung[SchuelerMaske::Boxen] = {
    "Klasse:", "Name:", " Vornamen:", "Namensbe- standteile:", "voran/ nachgestellt", "Rufname:",
    "Geschlecht:", "Anrede:", "Geburtsdatum:", "Geburtsort:", "Jahrgangs- stufe:", "Ausbildungs- richtung",
    "Rel/Ethik",
};

// Widths of the boxes in twips, as designed; a box is never narrower than its field.
const int kBreite[SchuelerMaske::Boxen] = {1095, 3735, 3735, 3735, 2535, 3615, 495, 1095, 1215, 3855, 855, 615, 615,
                                           615,  615,  615,  615,  615,  615,  615, 615, 615,  615,  615, 1335};

// The boxes a new pupil must have filled (box 0 is filled already).
const int kPflicht[] = {1, 2, 5, 6, 8, 9, 10, 11, 12};

// Light red: a box to be filled, or a refused entry to be mended.
const QColor kMarke(255, 192, 192);

// The course box WAHLPFLICHTF4, which completes the fourth compulsory-elective row's code.
constexpr int kKursfeldBox = 20;

} // namespace

F_SchueP::F_SchueP(VlGlobal& g, QWidget* parent) : StammEditor(g, beschriftung(), parent)
{
    setObjectName(QStringLiteral("F_SchueP"));
    setWindowTitle(QStringLiteral("Schüler: persönliche Daten, Adreßdaten"));
    for (int i = 0; i < 4; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(this);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    QList<QLabel*> beschriftungen;
    for (int i = 0; i < SchuelerMaske::Boxen; ++i) {
        // The key text of box 6 goes to label 0, of 11 to 1, of 12 to 2, of 7 to 3; a box
        // without a tag uses label 0.
        QLabel* l = EntSchlLbl[0];
        if (i == 7)
            l = EntSchlLbl[3];
        else if (i == 11)
            l = EntSchlLbl[1];
        else if (i == 12)
            l = EntSchlLbl[2];
        QLineEdit* box = neueBox(i + 1, l);
        box->setMinimumWidth(fenster::boxBreite(box, fenster::tw(kBreite[i]), MaskenFeldVon(m_g, i + 1).MaxLaenge));
        beschriftungen << (kBeschriftung[i] ? fenster::beschriftung(kBeschriftung[i], this) : nullptr);
    }
    // Each key-text label is wide enough for every text of its key list.
    const int schlFeld[4] = {7, 12, 13, 8};
    for (int k = 0; k < 4; ++k)
        EntSchlLbl[size_t(k)]->setMinimumWidth(fenster::schlTextBreite(m_g, schlFeld[k], EntSchlLbl[size_t(k)]));
    // Box 0 never takes the focus; box 1 is editable only while a new pupil is entered.
    nurLesen(cFieldData[0], true);
    cFieldData[0]->setFocusPolicy(Qt::NoFocus);
    nurLesen(cFieldData[1], true);
    cFieldData[2]->setToolTip(
        QStringLiteral("Änderungen des Familiennamens dürfen nicht zentral in Tarvo vorgenommen werden."));

    Txt_Austritt = new QCheckBox(QStringLiteral("Austritt"), this);
    Txt_Austritt->setObjectName(QStringLiteral("Txt_Austritt"));
    Check1 = new QCheckBox(QStringLiteral("Lese- und Rechtschreibstörung (Legasthenie, Dyslexie)"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("Lese- und Rechtschreibschwäche (LRS)"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    // Checking one of the two clears the other.
    connect(Check1, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            Check2->setChecked(false);
    });
    connect(Check2, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            Check1->setChecked(false);
    });
    for (int k = 0; k < 4; ++k) {
        FspA[size_t(k)] = new QCheckBox(this);
        FspA[size_t(k)]->setObjectName(QStringLiteral("Fsp%1A").arg(k + 1));
    }
    Label10 = fenster::beschriftung("Abgelegte Fremd- sprachen", this);
    Label10->setObjectName(QStringLiteral("Label10"));

    // Personal data: captions left of their boxes, key texts right of them.
    auto* person = new QGridLayout;
    const auto mitSchlText = [](QLineEdit* box, QLabel* label) {
        auto* h = new QHBoxLayout;
        h->addWidget(box);
        h->addWidget(label, 1);
        return h;
    };
    const auto zeile = [&](int r, int links, int rechts) {
        person->addWidget(beschriftungen[links], r, 0);
        person->addWidget(cFieldData[links], r, 1);
        if (rechts >= 0) {
            person->addWidget(beschriftungen[rechts], r, 2);
            person->addWidget(cFieldData[rechts], r, 3);
        }
    };
    person->addWidget(beschriftungen[0], 0, 0);
    person->addWidget(cFieldData[0], 0, 1, Qt::AlignLeft);
    zeile(1, 1, 2);
    person->addWidget(beschriftungen[3], 2, 0);
    person->addWidget(cFieldData[3], 2, 1);
    person->addWidget(cFieldData[4], 2, 3);
    person->addWidget(beschriftungen[4], 2, 4);
    person->addWidget(beschriftungen[5], 3, 0);
    person->addWidget(cFieldData[5], 3, 1);
    person->addWidget(beschriftungen[6], 3, 2);
    person->addLayout(mitSchlText(cFieldData[6], EntSchlLbl[0]), 3, 3, 1, 2);
    person->addWidget(beschriftungen[7], 4, 0);
    person->addLayout(mitSchlText(cFieldData[7], EntSchlLbl[3]), 4, 1);
    person->addWidget(beschriftungen[8], 4, 2);
    person->addWidget(cFieldData[8], 4, 3, Qt::AlignLeft);
    zeile(5, 9, 10);
    person->itemAtPosition(5, 3)->setAlignment(Qt::AlignLeft);
    person->addWidget(Txt_Austritt, 5, 4);
    person->addWidget(Check1, 6, 1, 1, 4);
    person->addWidget(Check2, 7, 1, 1, 4);
    person->setColumnStretch(1, 1);
    person->setColumnStretch(3, 1);
    inhalt()->addLayout(person);

    // Course data: the training direction and religion left, then the columns of the
    // languages (with the given-up marks), compulsory electives, electives and report date.
    auto* unterricht = new QLabel(QStringLiteral("Unterrichtsdaten"), this);
    QFont fett = unterricht->font();
    fett.setBold(true);
    unterricht->setFont(fett);
    inhalt()->addSpacing(8);
    inhalt()->addWidget(unterricht);
    auto* kurse = new QGridLayout;
    kurse->addWidget(beschriftungen[11], 0, 0);
    kurse->addLayout(mitSchlText(cFieldData[11], EntSchlLbl[1]), 1, 0);
    kurse->addWidget(beschriftungen[12], 2, 0);
    kurse->addLayout(mitSchlText(cFieldData[12], EntSchlLbl[2]), 3, 0);
    kurse->addWidget(new QLabel(QStringLiteral("Fremdsprachen"), this), 0, 1, 1, 2);
    kurse->addWidget(Label10, 0, 3);
    kurse->addWidget(new QLabel(QStringLiteral("Wahlpflichtfächer"), this), 0, 4);
    kurse->addWidget(new QLabel(QStringLiteral("Wahlfächer"), this), 0, 5);
    kurse->addWidget(new QLabel(QStringLiteral("Zeugnisdatum"), this), 0, 6);
    for (int k = 0; k < 4; ++k) {
        kurse->addWidget(new QLabel(QStringLiteral("%1.").arg(k + 1), this), k + 1, 1);
        kurse->addWidget(cFieldData[13 + k], k + 1, 2);
        kurse->addWidget(FspA[size_t(k)], k + 1, 3, Qt::AlignHCenter);
        kurse->addWidget(cFieldData[17 + k], k + 1, 4, Qt::AlignLeft);
        kurse->addWidget(cFieldData[21 + k], k + 1, 5, Qt::AlignLeft);
    }
    kurse->addWidget(cFieldData[25], 1, 6, Qt::AlignLeft);
    kurse->setColumnStretch(0, 1);
    kurse->setColumnMinimumWidth(0, fenster::tw(2775));
    inhalt()->addLayout(kurse);
    inhalt()->addStretch(1);

    // Only a grammar school shows the given-up languages; they are filled and stored anyway.
    const bool gy = m_g.AktSchule.wert(SchulSatz::S_SCHULART) == QLatin1String("GY");
    Label10->setVisible(gy);
    for (QCheckBox* c : FspA)
        c->setVisible(gy);

    m_g.HilfeDatei = QStringLiteral("HMSKP.DAT");
    satzAnzeigen();
    bearbeitenModus();
    fenster::zentrieren(this);
}

bool F_SchueP::Zeigen(VlGlobal& g, QWidget* parent)
{
    if (!LadeMaske(g, QStringLiteral("MASKEP")))
        return false;
    F_SchueP f(g, parent);
    f.exec();
    return true;
}

Schuelerauswahl* F_SchueP::box() const
{
    KlLstZ* k = KlLstZ::instanz(m_g, false);
    return k ? &k->modell() : nullptr;
}

int F_SchueP::anzahl() const { return m_g.KlSchuelerAnz; }
int F_SchueP::position() const { return m_g.KlSchuelerPos; }
void F_SchueP::setPosition(int p) { m_g.KlSchuelerPos = qint16(p); }

SchuelerMaske F_SchueP::maske() const
{
    SchuelerMaske m;
    for (int i = 0; i < SchuelerMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    m.Txt_Austritt = Txt_Austritt->isChecked();
    m.Check1 = Check1->isChecked();
    m.Check2 = Check2->isChecked();
    for (int k = 0; k < 4; ++k)
        m.FspA[size_t(k)] = FspA[size_t(k)]->isChecked();
    return m;
}

void F_SchueP::zeige(const SchuelerMaske& m)
{
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
    Txt_Austritt->setChecked(m.Txt_Austritt);
    Check1->setChecked(m.Check1);
    Check2->setChecked(m.Check2);
    for (int k = 0; k < 4; ++k)
        FspA[size_t(k)]->setChecked(m.FspA[size_t(k)]);
    m_gezeigt = maske();
    ablehnungMarkieren({});
}

void F_SchueP::satzAnzeigen()
{
    SchuelerMaske m;
    if (SchuelerAnzeigen(m_g, m))
        zeige(m);
}

bool F_SchueP::satzSpeichern()
{
    // Only what differs from what was shown is written; nothing when nothing does.
    KennzeichenAblehnung a;
    if (!SchuelerSpeichern(m_g, maske(), box(), &m_gezeigt, nullptr, &a)) {
        if (a.flagge)
            ablehnungMarkieren(a);
        return false;
    }
    m_gezeigt = maske();
    ablehnungMarkieren({});
    return true;
}

void F_SchueP::pflichtFarben(bool an)
{
    for (int i : kPflicht) {
        QPalette p;
        if (an)
            p.setColor(QPalette::Base, kMarke);
        cFieldData[i]->setPalette(p);
    }
}

void F_SchueP::ablehnungMarkieren(const KennzeichenAblehnung& a)
{
    QCheckBox* abgelehnt = nullptr;
    for (const auto& [c, flagge] : {std::pair{Check1, SchuelerSatz::Z_LEGASTHENIE.pos},
                                    std::pair{Check2, SchuelerSatz::Z_LRS.pos}}) {
        const bool an = a.flagge == flagge;
        QPalette p;
        if (an) {
            p.setColor(c->backgroundRole(), kMarke);
            abgelehnt = c;
        }
        c->setPalette(p);
        c->setAutoFillBackground(an);
    }
    QPalette p;
    if (a.kursfeld)
        p.setColor(QPalette::Base, kMarke);
    cFieldData[kKursfeldBox]->setPalette(p);
    if (abgelehnt)
        abgelehnt->setFocus(Qt::OtherFocusReason);
}

void F_SchueP::kennzeichenFuerNeuanlage(bool neu)
{
    for (QCheckBox* c : {Check1, Check2, FspA[0], FspA[1], FspA[2], FspA[3]}) {
        if (neu)
            c->setChecked(false);
        c->setEnabled(!neu);
    }
}

void F_SchueP::neu()
{
    // The pupil shown is stored first; refused, he stays shown with what was typed.
    if (!satzVerlassen())
        return;
    neuModus();
    nurLesen(cFieldData[1], false);
    QStringList t = boxenTexte();
    for (int i = 1; i <= 24; ++i)
        if (i <= 9 || i >= 13)
            t[i].clear();
    // A new pupil starts without a report date of his own: the box shows what will be stored.
    t[25].clear();
    nurLesen(cFieldData[25], true);
    boxenZeigen(t);
    pflichtFarben(true);
    Txt_Austritt->setChecked(false);
    kennzeichenFuerNeuanlage(true);
    cFieldData[1]->setFocus();
}

bool F_SchueP::speicherBefehl()
{
    if (Bearbeitungsmodus()) {
        if (!satzSpeichern())
            return false;
    } else if (Neuanlage()) {
        const NeuErgebnis r = SchuelerNeu(m_g, maske(), box());
        if (r == NeuErgebnis::Pflichtfeld) {
            cFieldData[1]->setFocus();
            return false;
        }
        if (r == NeuErgebnis::Abgelehnt)
            return false;
        satzAnzeigen();
    }
    pflichtFarben(false);
    nurLesen(cFieldData[1], true);
    nurLesen(cFieldData[25], false);
    kennzeichenFuerNeuanlage(false);
    bearbeitenModus();
    return true;
}

void F_SchueP::speichern() { speicherBefehl(); }

void F_SchueP::abbrechen()
{
    pflichtFarben(false);
    nurLesen(cFieldData[1], true);
    nurLesen(cFieldData[25], false);
    kennzeichenFuerNeuanlage(false);
    bearbeitenModus();
    satzAnzeigen();
}

void F_SchueP::suchen()
{
    if (!satzVerlassen())
        return;
    const std::vector<qint16> liste(m_g.KlSchuelerSatzNr.begin(),
                                    m_g.KlSchuelerSatzNr.begin() + qMin<qsizetype>(m_g.KlSchuelerAnz + 1,
                                                                                   qsizetype(m_g.KlSchuelerSatzNr.size())));
    const qint16 anz = m_g.KlSchuelerAnz;
    const qint16 pos = m_g.KlSchuelerPos;
    Schuelerauswahl* b = box();
    const int klasse = b ? b->List1.auswahl : -1;
    if (b)
        b->setSchuelerAuswahl(pos - 1);

    const int r = auswahlZeigen ? auswahlZeigen(m_g) : KlLstZ::Zeigen(m_g, QString());
    b = box();
    if (r != 1) {
        // Cancelled: the same pupil in the same list as before.
        if (b && klasse >= 0 && b->List1.auswahl != klasse)
            b->klasseKlick(klasse);
        if (m_g.KlSchuelerSatzNr.size() < liste.size())
            m_g.KlSchuelerSatzNr.resize(liste.size(), 0);
        std::copy(liste.begin(), liste.end(), m_g.KlSchuelerSatzNr.begin());
        m_g.KlSchuelerAnz = anz;
        m_g.KlSchuelerPos = pos;
        if (b) {
            b->List2.leeren();
            SchuelerSatz s;
            for (int i = 1; i <= anz; ++i) {
                SchuelerMaske m;
                m_g.KlSchuelerPos = qint16(i);
                if (SchuelerAnzeigen(m_g, m))
                    b->List2.hinzufuegen(SchuelerZeile(m_g.AktSchueler));
            }
            m_g.KlSchuelerPos = pos;
            if (anz > 0)
                b->List2.auswaehlen(pos - 1);
            b->aktualisieren();
        }
    }
    satzAnzeigen();
    bearbeitenModus();
}

bool F_SchueP::fensterVerlassen()
{
    // The pupil shown, or the new pupil entered, is stored; refused (an empty mandatory box
    // of a new pupil too), the window stays unless the user discards what it holds.
    if (!offenesFeldPruefen() || !verlassen([this] { return speicherBefehl(); }))
        return false;
    if (Schuelerauswahl* b = box())
        b->setSchuelerAuswahl(m_g.KlSchuelerPos - 1);
    return true;
}

void F_SchueP::schliessenKnopf()
{
    if (fensterVerlassen())
        accept();
}

void F_SchueP::reject()
{
    // Escape, and the close box (the dialog's close event comes here and keeps the window
    // when it is still shown).
    if (fensterVerlassen())
        StammEditor::reject();
}

} // namespace velto
