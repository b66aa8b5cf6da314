#include "masterdata/ui/F_SchueP.h"

#include "masterdata/Schuelerauswahl.h"
#include "masterdata/ui/Fenster.h"
#include "masterdata/ui/KlLstZ.h"
#include "records/Maske.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

namespace {

using fenster::platz;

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

struct BoxPlatz {
    int links, oben, breite;
    const char* beschriftung;
};

// Places of the 26 boxes and the captions beside them.
const BoxPlatz kPlatz[SchuelerMaske::Boxen] = {
    {120, 360, 1095, "Klasse:"},
    {1320, 360, 3735, "Name:"},
    {5160, 360, 3735, " Vornamen:"},
    {1320, 720, 3735, "Namensbe- standteile:"},
    {5160, 720, 2535, "voran/ nachgestellt"},
    {1320, 1200, 3615, "Rufname:"},
    {6360, 1200, 495, "Geschlecht:"},
    {1320, 1680, 1095, "Anrede:"},
    {6360, 1680, 1215, "Geburtsdatum:"},
    {1320, 2160, 3855, "Geburtsort:"},
    {6360, 2160, 855, "Jahrgangs- stufe:"},
    {120, 4080, 615, "Ausbildungs- richtung"},
    {120, 4800, 615, "Rel/Ethik"},
    {3120, 3720, 615, nullptr}, {3120, 4080, 615, nullptr}, {3120, 4440, 615, nullptr}, {3120, 4800, 615, nullptr},
    {5520, 3720, 615, nullptr}, {5520, 4080, 615, nullptr}, {5520, 4440, 615, nullptr}, {5520, 4800, 615, nullptr},
    {6600, 3720, 615, nullptr}, {6600, 4080, 615, nullptr}, {6600, 4440, 615, nullptr}, {6600, 4800, 615, nullptr},
    {7560, 3720, 1335, nullptr},
};

// The boxes a new pupil must have filled (box 0 is filled already).
const int kPflicht[] = {1, 2, 5, 6, 8, 9, 10, 11, 12};

} // namespace

F_SchueP::F_SchueP(VlGlobal& g, QWidget* parent) : StammEditor(g, beschriftung(), parent)
{
    setObjectName(QStringLiteral("F_SchueP"));
    setWindowTitle(QStringLiteral("Schüler: persönliche Daten, Adreßdaten"));
    auto* flaeche = new QWidget(this);
    flaeche->setFixedSize(fenster::tw(9345), fenster::tw(5280));
    inhalt()->addWidget(flaeche);

    for (int i = 0; i < 4; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(flaeche);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }
    platz(EntSchlLbl[0], 6960, 1200, 1935, 285);
    platz(EntSchlLbl[1], 840, 4080, 1935, 285);
    platz(EntSchlLbl[2], 840, 4800, 1935, 285);
    platz(EntSchlLbl[3], 2640, 1680, 1575, 285);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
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
        box->setParent(flaeche);
        const BoxPlatz& p = kPlatz[i];
        platz(box, p.links, p.oben, p.breite, 285);
        if (p.beschriftung) {
            auto* lab = new QLabel(QString::fromUtf8(p.beschriftung), flaeche);
            if (i == 0 || i == 2)
                platz(lab, p.links, p.oben - 255, 1200, 240);
            else if (i == 4)
                platz(lab, p.links + p.breite + 60, p.oben, 1440, 285);
            else if (i == 11 || i == 12)
                platz(lab, p.links, p.oben - 255, 1440, 240);
            else
                platz(lab, p.links - 1200, p.oben, 1140, 285);
        }
    }
    // Box 0 never takes the focus; box 1 is editable only while a new pupil is entered.
    cFieldData[0]->setReadOnly(true);
    cFieldData[0]->setFocusPolicy(Qt::NoFocus);
    cFieldData[1]->setReadOnly(true);
    cFieldData[2]->setToolTip(
        QStringLiteral("Änderungen des Familiennamens dürfen nicht zentral in Tarvo vorgenommen werden."));

    auto* unterricht = new QLabel(QStringLiteral("Unterrichtsdaten"), flaeche);
    platz(unterricht, 0, 3240, 1800, 255);
    platz(new QLabel(QStringLiteral("Fremdsprachen"), flaeche), 2760, 3480, 1300, 240);
    platz(new QLabel(QStringLiteral("Wahlpflichtfächer"), flaeche), 5160, 3480, 1400, 240);
    platz(new QLabel(QStringLiteral("Wahlfächer"), flaeche), 6600, 3480, 900, 240);
    platz(new QLabel(QStringLiteral("Zeugnisdatum"), flaeche), 7560, 3480, 1335, 240);
    for (int k = 0; k < 4; ++k)
        platz(new QLabel(QStringLiteral("%1.").arg(k + 1), flaeche), 2880, 3720 + 360 * k, 240, 285);

    Txt_Austritt = new QCheckBox(QStringLiteral("Austritt"), flaeche);
    Txt_Austritt->setObjectName(QStringLiteral("Txt_Austritt"));
    platz(Txt_Austritt, 7800, 2160, 1200, 285);
    Check1 = new QCheckBox(QStringLiteral("Lese- und Rechtschreibstörung (Legasthenie, Dyslexie)"), flaeche);
    Check1->setObjectName(QStringLiteral("Check1"));
    platz(Check1, 1320, 2640, 6000, 240);
    Check2 = new QCheckBox(QStringLiteral("Lese- und Rechtschreibschwäche (LRS)"), flaeche);
    Check2->setObjectName(QStringLiteral("Check2"));
    platz(Check2, 1320, 2880, 6000, 240);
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
        FspA[size_t(k)] = new QCheckBox(flaeche);
        FspA[size_t(k)]->setObjectName(QStringLiteral("Fsp%1A").arg(k + 1));
        platz(FspA[size_t(k)], 3840, 3720 + 360 * k, 285, 285);
    }
    Label10 = new QLabel(QStringLiteral("Abgelegte Fremd- sprachen"), flaeche);
    Label10->setObjectName(QStringLiteral("Label10"));
    platz(Label10, 4200, 3960, 1200, 480);
    Label10->setWordWrap(true);
    // Only a grammar school shows the given-up languages; they are filled and stored anyway.
    const bool gy = m_g.AktSchule.wert(SchulSatz::S_SCHULART) == QLatin1String("GY");
    Label10->setVisible(gy);
    for (QCheckBox* c : FspA)
        c->setVisible(gy);

    m_g.HilfeDatei = QStringLiteral("HMSKP.DAT");
    satzAnzeigen();
    bearbeitenModus();
    cFieldData[1]->setReadOnly(true);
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
}

void F_SchueP::satzAnzeigen()
{
    SchuelerMaske m;
    if (SchuelerAnzeigen(m_g, m))
        zeige(m);
}

bool F_SchueP::satzSpeichern() { return SchuelerSpeichern(m_g, maske(), box()); }

void F_SchueP::pflichtFarben(bool an)
{
    for (int i : kPflicht) {
        QPalette p;
        if (an)
            p.setColor(QPalette::Base, QColor(255, 192, 192)); // light red: mandatory
        cFieldData[i]->setPalette(p);
    }
}

void F_SchueP::neu()
{
    satzSpeichern();
    neuModus();
    cFieldData[1]->setReadOnly(false);
    QStringList t = boxenTexte();
    for (int i = 1; i <= 24; ++i)
        if (i <= 9 || i >= 13)
            t[i].clear();
    // A new pupil starts without a report date of his own: the box shows what will be stored.
    t[25].clear();
    cFieldData[25]->setReadOnly(true);
    boxenZeigen(t);
    pflichtFarben(true);
    Txt_Austritt->setChecked(false);
    cFieldData[1]->setFocus();
}

void F_SchueP::speicherBefehl()
{
    if (Bearbeitungsmodus()) {
        satzSpeichern();
    } else if (Neuanlage()) {
        const NeuErgebnis r = SchuelerNeu(m_g, maske(), box());
        if (r == NeuErgebnis::Pflichtfeld) {
            cFieldData[1]->setFocus();
            return;
        }
        if (r == NeuErgebnis::Abgelehnt)
            return;
        satzAnzeigen();
    }
    pflichtFarben(false);
    cFieldData[1]->setReadOnly(true);
    cFieldData[25]->setReadOnly(false);
    bearbeitenModus();
}

void F_SchueP::speichern() { speicherBefehl(); }

void F_SchueP::abbrechen()
{
    pflichtFarben(false);
    cFieldData[1]->setReadOnly(true);
    cFieldData[25]->setReadOnly(false);
    bearbeitenModus();
    satzAnzeigen();
}

void F_SchueP::suchen()
{
    if (!satzSpeichern())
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

void F_SchueP::entladen()
{
    if (m_entladen)
        return;
    m_entladen = true;
    // The window always closes; an unfinished new pupil with an empty mandatory box is not
    // stored (the message says why).
    speicherBefehl();
    if (Schuelerauswahl* b = box())
        b->setSchuelerAuswahl(m_g.KlSchuelerPos - 1);
}

void F_SchueP::schliessenKnopf()
{
    entladen();
    accept();
}

void F_SchueP::closeEvent(QCloseEvent* e)
{
    offenesFeldPruefen();
    entladen();
    StammEditor::closeEvent(e);
}

void F_SchueP::reject()
{
    entladen();
    StammEditor::reject();
}

} // namespace velto
