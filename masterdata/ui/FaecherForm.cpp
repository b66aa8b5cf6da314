/*
 * Builds the subject editor and its search list on top of NavEditor and SuchForm. The helpers in
 * the anonymous namespace supply the captions, the duplicate-check and usage pattern, and the
 * search title. The constructor binds the mask, lays out nine boxes and four switches, and hands
 * the data file to starten. The overrides translate between the widgets and a FachMaske:
 * satzInBoxen shows g.AktFach and boxenInSatz writes it back. m_gezeigt, taken by gezeigtMerken,
 * is the baseline that boxenGeaendert and the partial write compare against.
 */
#include "masterdata/ui/FaecherForm.h"

#include "masterdata/ui/Fenster.h"
#include "records/Maske.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Fächer");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.menuErster = QStringLiteral("&Erstes Fach");
    b.menuLetzter = QStringLiteral("&Letztes Fach");
    return b;
}

// Reads every stored record through the navigator and appends one search line per record in the
// order the callback delivers them, so an empty file gives an empty list.
QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    nav.alleLesen([&](int, const QByteArray& roh) {
        FachSatz s;
        s.setRoh(roh);
        zeilen << FachSuchZeile(s);
    });
    return zeilen;
}

// The editing rules handed to NavEditor; the duplicate message names the short code, so doppeltBox
// has to point at the "Kurzbezeichnung" box.
NavEditor::Muster muster()
{
    NavEditor::Muster m;
    m.code = FachCode;
    m.doppeltMeldung = QStringLiteral("Kurzbezeichnung existiert schon!");
    m.doppeltBox = 1;
    // A new subject is made of its boxes and switches alone.
    m.neuAusLeersatz = true;
    m.fehlerUebergehen = true;
    m.neuGeaendert = false;
    m.abbruchFokus = false;
    // Answers NavEditor's usage question by decoding the raw bytes into a FachSatz and asking
    // FachVerwendung; what happens with the answer is decided in NavEditor.
    m.verwendung = [](VlGlobal& g, const QByteArray& satz) {
        FachSatz s;
        s.setRoh(satz);
        return FachVerwendung(g, s);
    };
    return m;
}

SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = QStringLiteral("Fächer suchen");
    return e;
}

} // namespace

FachSuchForm::FachSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("FachSuchForm"));
}

// The raw bytes of a default FachSatz serve as the blank record, and g.AktFach is the shown record
// that every override reads and writes.
FaecherForm::FaecherForm(VlGlobal& g, QWidget* parent)
    : NavEditor(g, beschriftung(), ZeigerArt::Faecher, g.AktFach, FachSatz().roh(), muster(), parent)
{
    setObjectName(QStringLiteral("FaecherForm"));
    setWindowTitle(kTitel);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    // Only two key-text labels exist: EntSchlLbl[0] belongs to box index 7 ("Wahlfach-Art") and
    // EntSchlLbl[1] to index 8.
    for (int i = 0; i < 2; ++i) {
        EntSchlLbl[size_t(i)] = new QLabel(this);
        EntSchlLbl[size_t(i)]->setObjectName(QStringLiteral("EntSchlLbl%1").arg(i));
    }
    auto* r = new QGridLayout;
    // Captions in box order: grid row i holds caption i, the box of field i + 1 and, on rows 7 and
    // 8, its key label in column 2.
    const char* titel[FachMaske::Boxen] = {"Sortier-Nr.:", "Kurzbezeichnung", "Zwischenzeugnis Zeile 1",
                                           "Zwischenzeugnis Zeile 2", "Jahreszeugnis Zeile 1",
                                           "Jahreszeugnis Zeile 2", "Bezeichnung in Listen/Masken",
                                           "Wahlfach-Art", "Besonderheit im Zeugnis"};
    for (int i = 0; i < FachMaske::Boxen; ++i) {
        QLabel* l = i == 7 ? EntSchlLbl[0] : i == 8 ? EntSchlLbl[1] : nullptr;
        // neueBox takes the 1-based field number, so row 0 gets field 1; the label is passed only
        // for rows 7 and 8 and is null elsewhere.
        QLineEdit* box = neueBox(i + 1, l);
        r->addWidget(new QLabel(QString::fromUtf8(titel[i]), this), i, 0);
        r->addWidget(box, i, 1);
        if (l)
            r->addWidget(l, i, 2);
    }
    // The switches are not mask boxes, so maske, satzInBoxen and neuLeeren handle them separately;
    // they sit in column 3 beside the first four rows.
    Txt_F_Wahlpflicht = new QCheckBox(QStringLiteral("Wahlpflichtfach"), this);
    Txt_F_Wahlpflicht->setObjectName(QStringLiteral("Txt_F_Wahlpflicht"));
    Txt_F_Fremdsprache = new QCheckBox(QStringLiteral("Fremdsprache"), this);
    Txt_F_Fremdsprache->setObjectName(QStringLiteral("Txt_F_Fremdsprache"));
    Txt_F_Diff_Sport = new QCheckBox(QStringLiteral("Differenz.Sportart"), this);
    Txt_F_Diff_Sport->setObjectName(QStringLiteral("Txt_F_Diff_Sport"));
    Txt_F_RelEth = new QCheckBox(QStringLiteral("Rel.bzw.Ethik"), this);
    Txt_F_RelEth->setObjectName(QStringLiteral("Txt_F_RelEth"));
    r->addWidget(Txt_F_Wahlpflicht, 0, 3);
    r->addWidget(Txt_F_Fremdsprache, 1, 3);
    r->addWidget(Txt_F_Diff_Sport, 2, 3);
    r->addWidget(Txt_F_RelEth, 3, 3);
    inhalt()->addLayout(r);

    // Kept after every widget exists, because maske and satzInBoxen dereference the boxes and
    // switches without a null check.
    starten(QStringLiteral("HFACH.DAT"));
    fenster::zentrieren(this);
}

// Returns false without building the window when the mask cannot be loaded; otherwise it blocks in
// exec and returns true whatever the user did.
bool FaecherForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    if (!LadeMaske(g, QStringLiteral("MASKFACH")))
        return false;
    FaecherForm f(g, parent);
    f.exec();
    return true;
}

// A snapshot of the window (box texts in field order plus the four switches); changes are found by
// comparing two such snapshots.
FachMaske FaecherForm::maske() const
{
    FachMaske m;
    for (int i = 0; i < FachMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    m.Txt_F_Wahlpflicht = Txt_F_Wahlpflicht->isChecked();
    m.Txt_F_Fremdsprache = Txt_F_Fremdsprache->isChecked();
    m.Txt_F_Diff_Sport = Txt_F_Diff_Sport->isChecked();
    m.Txt_F_RelEth = Txt_F_RelEth->isChecked();
    return m;
}

void FaecherForm::satzInBoxen()
{
    // Decodes g.AktFach into mask form and pushes the box texts and switch states into the
    // widgets.
    const FachMaske m = FachInMaske(m_g.AktFach);
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
    Txt_F_Wahlpflicht->setChecked(m.Txt_F_Wahlpflicht);
    Txt_F_Fremdsprache->setChecked(m.Txt_F_Fremdsprache);
    Txt_F_Diff_Sport->setChecked(m.Txt_F_Diff_Sport);
    Txt_F_RelEth->setChecked(m.Txt_F_RelEth);
}

// With nurGeaenderte the shown snapshot goes along so that only boxes differing from it are
// written; null writes every box.
void FaecherForm::boxenInSatz(bool nurGeaenderte) { MaskeInFach(maske(), m_g.AktFach, nurGeaenderte ? &m_gezeigt : nullptr); }

// Typing a value and then restoring the original counts as unchanged, since only the final texts
// and switch states are compared.
bool FaecherForm::boxenGeaendert() const { return maske() != m_gezeigt; }

// Has to follow each showing of a record; until then boxenGeaendert compares against whatever
// snapshot was taken last.
void FaecherForm::gezeigtMerken() { m_gezeigt = maske(); }

// Clears every box and all four switches; alleLeeren does the same, since a new subject starts
// from the blank record (neuAusLeersatz).
void FaecherForm::neuLeeren()
{
    QStringList leer;
    for (int i = 0; i < FachMaske::Boxen; ++i)
        leer << QString();
    boxenZeigen(leer);
    for (QCheckBox* c : {Txt_F_Wahlpflicht, Txt_F_Fremdsprache, Txt_F_Diff_Sport, Txt_F_RelEth})
        c->setChecked(false);
}

void FaecherForm::alleLeeren() { neuLeeren(); }

// Judged on the current window contents, not on the stored record.
bool FaecherForm::pflichtLeer() const { return FachPflichtLeer(maske()); }

// Opens the search list over the same navigator and returns its rueckgabe unchanged for NavEditor
// to act on.
qint16 FaecherForm::suchListeZeigen()
{
    FachSuchForm f(m_g, navigator(), this);
    f.exec();
    return f.rueckgabe();
}

} // namespace velto
