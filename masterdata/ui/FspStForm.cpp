/*
 * Builds the subject-table editor and its search list on NavEditor and SuchForm. The constructor
 * binds the mask and creates the boxes in field-number order: key, subject codes, text and
 * weights. It adds an E and a D check box per slot and lays the slots out as three blocks of ten.
 * The overrides pass a FspMaske between the widgets and g.AktFsp. m_gezeigt, set by gezeigtMerken,
 * is the baseline for change detection and for the partial write.
 */
#include "masterdata/ui/FspStForm.h"

#include "masterdata/ui/Fenster.h"
#include "records/Maske.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Fächerspiegel");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.menuErster = QStringLiteral("&Erster Fächerspiegel");
    b.menuLetzter = QStringLiteral("&Letzter Fächerspiegel");
    return b;
}

// No doppeltBox is set here, so the duplicate check uses the default value of that Muster field,
// while the message names the key.
NavEditor::Muster muster()
{
    NavEditor::Muster m;
    m.code = FspStCode;
    m.doppeltMeldung = QStringLiteral("Schlüssel existiert schon!");
    m.verwendung = [](VlGlobal& g, const QByteArray& satz) {
        FspSatz s;
        s.setRoh(satz);
        return FaecherspiegelVerwendung(g, s);
    };
    return m;
}

QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    nav.alleLesen([&](int, const QByteArray& roh) {
        FspSatz s;
        s.setRoh(roh);
        zeilen << FspSuchZeile(s);
    });
    return zeilen;
}

// The search list reuses the editor's title and captions its cancel button "&Abbruch"; what
// zeichenSchliesst does is decided in SuchForm.
SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = kTitel;
    e.abbrechen = QStringLiteral("&Abbruch");
    e.zeichenSchliesst = true;
    return e;
}

} // namespace

FspSSuchForm::FspSSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("FspSSuchForm"));
}

// The raw bytes of a default FspSatz serve as the blank record, and g.AktFsp is the shown record
// that the overrides read and write.
FspStForm::FspStForm(VlGlobal& g, QWidget* parent)
    : NavEditor(g, beschriftung(), ZeigerArt::FspSt, g.AktFsp, FspSatz().roh(), muster(), parent)
{
    setObjectName(QStringLiteral("FspStForm"));
    setWindowTitle(kTitel);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);

    // The boxes in the order of their field numbers, so that Return walks through them.
    QLineEdit* schluessel = neueBox(1);
    // Slot k's subject is field 1 + k and its weight is field TextBox + 1 + k, so every weight
    // comes after the text box; fach and gewicht hold slot k at index k - 1.
    QList<QLineEdit*> fach;
    for (int k = 1; k <= FspSatz::Slots; ++k)
        fach << neueBox(1 + k);
    QLineEdit* text = neueBox(FspMaske::TextBox + 1);
    QList<QLineEdit*> gewicht;
    for (int k = 1; k <= FspSatz::Slots; ++k)
        gewicht << neueBox(FspMaske::TextBox + 1 + k);
    // The check boxes are not mask boxes and get no field number; their object names count from 0,
    // like their list index.
    for (int k = 1; k <= FspSatz::Slots; ++k) {
        auto* e = new QCheckBox(this);
        e->setObjectName(QStringLiteral("Fsp_Z_E%1").arg(k - 1));
        Fsp_Z_E << e;
        auto* d = new QCheckBox(this);
        d->setObjectName(QStringLiteral("Fsp_Z_N%1").arg(k - 1));
        Fsp_Z_N << d;
    }

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Schlüssel für Fächerspiegel"), this));
    schluessel->setFixedWidth(fenster::tw(840));
    kopf->addWidget(schluessel);
    kopf->addStretch(1);
    inhalt()->addLayout(kopf);

    // Three blocks of ten slots side by side: row number, subject, E, D, weight.
    auto* raster = new QGridLayout;
    for (int block = 0; block < 3; ++block) {
        // Each block takes six columns: number, subject, E, D, weight and a spacer. Example: block
        // 1 starts at column 6, so slot 13 is row 3 with its subject box in column 7.
        const int c = block * 6;
        raster->addWidget(new QLabel(QStringLiteral("Fach"), this), 0, c + 1);
        raster->addWidget(new QLabel(QStringLiteral("E"), this), 0, c + 2);
        raster->addWidget(new QLabel(QStringLiteral("D"), this), 0, c + 3);
        raster->addWidget(new QLabel(QStringLiteral("Gew."), this), 0, c + 4);
        // The grid covers slots 1 to 30 and indexes fach, gewicht and both check-box lists with k
        // - 1.
        for (int r = 1; r <= 10; ++r) {
            const int k = block * 10 + r;
            raster->addWidget(new QLabel(QString::number(k), this), r, c);
            fach[k - 1]->setFixedWidth(fenster::tw(615));
            gewicht[k - 1]->setFixedWidth(fenster::tw(615));
            raster->addWidget(fach[k - 1], r, c + 1);
            raster->addWidget(Fsp_Z_E[k - 1], r, c + 2);
            raster->addWidget(Fsp_Z_N[k - 1], r, c + 3);
            raster->addWidget(gewicht[k - 1], r, c + 4);
        }
        // Only the gaps between blocks get a spacer width; the last block has none after it.
        if (block < 2)
            raster->setColumnMinimumWidth(c + 5, fenster::tw(240));
    }
    inhalt()->addLayout(raster);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(new QLabel(QStringLiteral("Text:"), this));
    text->setMinimumWidth(fenster::tw(5655));
    fuss->addWidget(text, 1);
    inhalt()->addLayout(fuss);

    starten(QStringLiteral("HKOMB.DAT"));
    fenster::zentrieren(this);
}

// Returns false without building the window when the mask cannot be loaded; otherwise it returns
// true after the modal run, whatever the user did.
bool FspStForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    if (!LadeMaske(g, QStringLiteral("MASKKOMB")))
        return false;
    FspStForm f(g, parent);
    f.exec();
    return true;
}

// A snapshot of the window: the box texts in list order plus the E and D state of every slot.
FspMaske FspStForm::maske() const
{
    FspMaske m;
    for (int i = 0; i < FspMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    for (int k = 0; k < FspSatz::Slots; ++k) {
        m.Fsp_Z_E[size_t(k)] = Fsp_Z_E[k]->isChecked();
        m.Fsp_Z_N[size_t(k)] = Fsp_Z_N[k]->isChecked();
    }
    return m;
}

// Used for showing a record, for "neu" and for clearing, so the boxes and check boxes are always
// set together.
void FspStForm::zeigen(const FspMaske& m)
{
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
    for (int k = 0; k < FspSatz::Slots; ++k) {
        Fsp_Z_E[k]->setChecked(m.Fsp_Z_E[size_t(k)]);
        Fsp_Z_N[k]->setChecked(m.Fsp_Z_N[size_t(k)]);
    }
}

void FspStForm::satzInBoxen() { zeigen(FspInMaske(m_g.AktFsp)); }

// With nurGeaenderte the shown snapshot goes along so that only changed boxes are written; null
// writes them all.
void FspStForm::boxenInSatz(bool nurGeaenderte) { MaskeInFsp(maske(), m_g.AktFsp, nurGeaenderte ? &m_gezeigt : nullptr); }

bool FspStForm::boxenGeaendert() const { return maske() != m_gezeigt; }

void FspStForm::gezeigtMerken() { m_gezeigt = maske(); }

// Starts from what is on screen and lets FspMaskeLeeren clear part of it, so the new table
// inherits what that call keeps (the weights, by the header).
void FspStForm::neuLeeren()
{
    FspMaske m = maske();
    FspMaskeLeeren(m);
    zeigen(m);
}

// Unlike neuLeeren, this keeps nothing of the shown table.
void FspStForm::alleLeeren() { zeigen(FspMaske{}); }

// Judged on the current window contents, not on the stored record.
bool FspStForm::pflichtLeer() const { return FspPflichtLeer(maske()); }

// Opens the search list over the same navigator and returns its rueckgabe for NavEditor to act on.
qint16 FspStForm::suchListeZeigen()
{
    FspSSuchForm f(m_g, navigator(), this);
    f.exec();
    return f.rueckgabe();
}

} // namespace velto
