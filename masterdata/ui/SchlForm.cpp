/*
 * Builds the key-file editor on top of NavEditor. The helpers in the anonymous namespace supply
 * its captions, its Muster and its search-list setup. The Muster compares SchlCode for duplicates,
 * builds new keys from the blank record and passes over write errors. The constructor adds three
 * labelled boxes for fields 1 to 3 and then calls starten, which loads the index and shows the
 * first record. The overrides copy text between the boxes and g.AktSchl through SchlMaske.
 * m_gezeigt holds the boxes as last shown, which lets the editor tell whether anything was edited.
 */
#include "masterdata/ui/SchlForm.h"

#include "masterdata/ui/Fenster.h"
#include "records/dienste/Zeiger.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Schlüsseldatei");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.abbrechen = QStringLiteral("&Abbruch");
    b.menuErster = QStringLiteral("&Erster Schlüssel");
    b.menuLetzter = QStringLiteral("&Letzter Schlüssel");
    // Cut and paste have no action here; their keys do nothing in the fields.
    b.ausschneidenEinfuegen = false;
    return b;
}

NavEditor::Muster muster()
{
    NavEditor::Muster m;
    m.code = SchlCode;
    m.doppeltMeldung = QStringLiteral("Schluessel existiert schon!");
    // Index 1 is the second box, the one labelled "&Schlüssel".
    m.doppeltBox = 1;
    m.neuAusLeersatz = true;
    // A write refused by a read-only key file has been reported; the window goes on.
    m.fehlerUebergehen = true;
    m.nachSpeichernZeigen = false;
    m.abbruchFokus = false;
    return m;
}

SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = QStringLiteral("Schlüssel");
    e.festeSchrift = true;
    e.zeichenSchliesst = true;
    return e;
}

QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    // Every stored key becomes one line of the search list, read through the navigator before the
    // search dialog is built.
    nav.alleLesen([&](int, const QByteArray& roh) {
        SchlSatz s;
        s.setRoh(roh);
        zeilen << SchlSuchZeile(s);
    });
    return zeilen;
}

} // namespace

SchlSuchForm::SchlSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("SchlSuchForm"));
}

SchlForm::SchlForm(VlGlobal& g, QWidget* parent)
    : NavEditor(g, beschriftung(), ZeigerArt::SCHL, g.AktSchl, SchlSatz().roh(), muster(), parent)
{
    setObjectName(QStringLiteral("SchlForm"));
    setWindowTitle(QStringLiteral("Schlüsselverwaltung"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    navigator().setFehlerRegel(SchlDateiFehler);

    auto* r = new QGridLayout;
    const char* titel[3] = {"Feldn&ame", "&Schlüssel", "&Entschlüsselung"};
    // The input length limits of the three boxes, in the same order as their labels.
    const int breite[3] = {3, 20, 30};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = neueBox(i + 1);
        box->setMaxLength(breite[i]);
        auto* l = new QLabel(QString::fromUtf8(titel[i]), this);
        l->setBuddy(box);
        r->addWidget(l, 0, i);
        r->addWidget(box, 1, i);
    }
    inhalt()->addLayout(r);

    // The key window leaves the help file as it is.
    starten(QString());
    fenster::zentrieren(this);
}

void SchlForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    {
        // The inner block destroys the window first, and the NavEditor destructor saves the index
        // before the key index is loaded again.
        SchlForm f(g, parent);
        f.exec();
    }
    LadePntSCHL(g);
}

SchlMaske SchlForm::maske() const
{
    SchlMaske m;
    for (int i = 0; i < 3; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    return m;
}

void SchlForm::satzInBoxen()
{
    const SchlMaske m = SchlInMaske(m_g.AktSchl);
    boxenZeigen({m.cFieldData[0], m.cFieldData[1], m.cFieldData[2]});
}

// With nurGeaenderte, m_gezeigt is handed over for comparison. Otherwise a null pointer is passed
// and every box is copied, as a new record needs.
void SchlForm::boxenInSatz(bool nurGeaenderte) { MaskeInSchl(maske(), m_g.AktSchl, nurGeaenderte ? &m_gezeigt : nullptr); }

// Compares the current three texts with the snapshot taken by gezeigtMerken.
bool SchlForm::boxenGeaendert() const { return maske() != m_gezeigt; }

void SchlForm::gezeigtMerken() { m_gezeigt = maske(); }

void SchlForm::neuLeeren() { boxenZeigen({QString(), QString(), QString()}); }

void SchlForm::alleLeeren() { neuLeeren(); }

bool SchlForm::pflichtLeer() const { return SchlPflichtLeer(maske()); }

qint16 SchlForm::suchListeZeigen()
{
    SchlSuchForm f(m_g, navigator(), this);
    f.exec();
    return f.rueckgabe();
}

} // namespace velto
