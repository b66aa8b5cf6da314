/*
 * Edits the report-form records through the shared navigating editor, with a search list of its
 * own. The constructor lays out the 15 mask-bound boxes and then calls starten. The overridden
 * hooks move data between the boxes, a ZFormMaske and the current record g.AktZForm. gezeigtMerken
 * keeps a snapshot of what was shown, and boxenGeaendert and boxenInSatz compare against that
 * snapshot. Zeigen loads the mask before building the window.
 */
#include "masterdata/ui/ZgnFForm.h"

#include "masterdata/ui/Fenster.h"
#include "records/Maske.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Zeugnisformulare");

// Lower-case captions for this editor; the remaining captions keep the defaults from
// StammEditor::Beschriftung.
StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.neu = QStringLiteral("&neu");
    b.loeschen = QStringLiteral("&löschen");
    b.suchen = QStringLiteral("s&uchen");
    b.schliessen = QStringLiteral("&schließen");
    b.speichern = QStringLiteral("abs&peichern");
    b.abbrechen = QStringLiteral("&abbrechen");
    b.bearbeiten = QStringLiteral("&bearbeiten");
    b.menuErster = QStringLiteral("&Erster Formular");
    b.menuLetzter = QStringLiteral("&Letztes Formular");
    return b;
}

NavEditor::Muster muster()
{
    NavEditor::Muster m;
    m.code = ZFormCode;
    m.doppeltMeldung = QStringLiteral("Formularname existiert schon!");
    // Turns the raw record into a ZFormSatz before asking FormularVerwendung, which works on the
    // decoded record.
    m.verwendung = [](VlGlobal& g, const QByteArray& satz) {
        ZFormSatz s;
        s.setRoh(satz);
        return FormularVerwendung(g, s);
    };
    return m;
}

QStringList suchZeilen(NavigatorBasis& nav)
{
    QStringList zeilen;
    // One line per record handed over by alleLesen, in the order it hands them over. SuchForm maps
    // the line's number back to Pos, so this order has to match the navigator's.
    nav.alleLesen([&](int, const QByteArray& roh) {
        ZFormSatz s;
        s.setRoh(roh);
        zeilen << ZFormSuchZeile(s);
    });
    return zeilen;
}

SuchForm::Einrichtung suchEinrichtung()
{
    SuchForm::Einrichtung e;
    e.titel = kTitel;
    e.abbrechen = QStringLiteral("&Abbruch");
    e.festeSchrift = true;
    return e;
}

} // namespace

ZFormSuc::ZFormSuc(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : SuchForm(g, nav, suchZeilen(nav), suchEinrichtung(), parent)
{
    setObjectName(QStringLiteral("ZFormSuc"));
    List1 = Liste_Namen;
    List1->setObjectName(QStringLiteral("List1"));
    // The list's minimum size overrides the width SuchForm computed from its lines.
    List1->setMinimumSize(fenster::tw(5895), fenster::tw(2970));
    Command1->setText(QStringLiteral("&Ok"));
    // The base's cancel button, kept under the name this window uses for it.
    Command2 = Bef_Abb;
    Command2->setObjectName(QStringLiteral("Command2"));
}

ZgnFForm::ZgnFForm(VlGlobal& g, QWidget* parent)
    : NavEditor(g, beschriftung(), ZeigerArt::ZForm, g.AktZForm, ZFormSatz().roh(), muster(), parent)
{
    setObjectName(QStringLiteral("ZgnFForm"));
    setWindowTitle(QStringLiteral("Beschreibung der Zeugnisformulare"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);

    MaskenBindung::Optionen o;
    // Typed text is cut to the field's maximum length, and Return moves to the next box.
    o.aufMaxLaengeKuerzen = true;
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    // Boxes 0 to 14 made in turn, so that Tab and Return walk through them in that order.
    QList<QLineEdit*> box;
    for (int i = 0; i < ZFormMaske::Boxen; ++i) {
        box << neueBox(i + 1);
        box.last()->setFixedWidth(fenster::tw(615));
    }
    // Boxes that need a different width from the 615 given to all in the loop.
    box[0]->setFixedWidth(fenster::tw(975));
    box[1]->setFixedWidth(fenster::tw(1095));
    box[2]->setFixedWidth(fenster::tw(495));
    box[14]->setFixedWidth(fenster::tw(3855));

    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto* r = new QGridLayout;
    r->addWidget(label("Formularname"), 0, 0);
    r->addWidget(box[0], 0, 1);
    r->addWidget(label("Name der Erfassungsmaske"), 0, 2);
    r->addWidget(box[1], 0, 3);
    r->addWidget(label("Zeichenzahl in der Bemerkungszeile (max. 255)"), 1, 0);
    r->addWidget(box[2], 1, 1);
    r->addWidget(label("Einstellungen"), 1, 2);
    r->addWidget(label("Anzahl der Bemerkungszeilen"), 2, 0);
    r->addWidget(label("Bemerkung oben"), 3, 0, Qt::AlignRight);
    r->addWidget(box[3], 3, 1);
    r->addWidget(label("unten"), 4, 0, Qt::AlignRight);
    r->addWidget(box[4], 4, 1);
    r->addWidget(label("Anzahl der Fächer"), 5, 0);
    r->addWidget(label("Fächerzeilen insgesamt"), 6, 0, Qt::AlignRight);
    r->addWidget(box[5], 6, 1);
    r->addWidget(label("weitere Fächer"), 7, 0, Qt::AlignRight);
    r->addWidget(box[6], 7, 1);
    r->addWidget(label("(bei Mitteilung: Jahrgangsst. Abschlußzeugnis;0=default)"), 8, 0);
    r->addWidget(label("Zeichenzahl für"), 9, 0);
    r->addWidget(label("Fächer"), 9, 0, Qt::AlignRight);
    r->addWidget(box[7], 9, 1);
    r->addWidget(label("Noten"), 10, 0, Qt::AlignRight);
    r->addWidget(box[8], 10, 1);
    r->addWidget(label("Jahres-/Zwischenzeugnis (für Fachbezeichnung)"), 11, 0);
    r->addWidget(box[9], 11, 1);
    // The label spans grid rows 2 and 3, so its box sits in row 3 beside "Bemerkung oben".
    r->addWidget(label("Kommasetzung nach Name (0=ohne; 1=mit Komma)"), 2, 2, 2, 1);
    r->addWidget(box[10], 3, 3);
    r->addWidget(label("Art der Namensaufbereitung (0=einfach; 1=gesperrt)"), 4, 2);
    r->addWidget(box[11], 4, 3);
    r->addWidget(label("Vornamen\n(0=alle; 1=nur Rufname)"), 6, 2);
    r->addWidget(box[12], 6, 3);
    r->addWidget(label("Fachnamen mit Punkten auffüllen (0=nein; 1=ja)"), 9, 2);
    r->addWidget(box[13], 9, 3);
    r->addWidget(label("Kurzbeschreibung"), 12, 0);
    r->addWidget(box[14], 12, 1, 1, 3, Qt::AlignLeft);
    inhalt()->addLayout(r);

    starten(QStringLiteral("HEIN.DAT"));
    // The designed place, not centred.
    move(fenster::tw(1815), fenster::tw(2205));
}

bool ZgnFForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    // Without the mask, no window is built and the caller gets false.
    if (!LadeMaske(g, QStringLiteral("MASKEINS")))
        return false;
    ZgnFForm f(g, parent);
    f.exec();
    return true;
}

ZFormMaske ZgnFForm::maske() const
{
    ZFormMaske m;
    for (int i = 0; i < ZFormMaske::Boxen; ++i)
        m.cFieldData[size_t(i)] = cFieldData[i]->text();
    return m;
}

void ZgnFForm::zeigen(const ZFormMaske& m)
{
    QStringList t;
    for (const QString& s : m.cFieldData)
        t << s;
    boxenZeigen(t);
}

void ZgnFForm::satzInBoxen() { zeigen(ZFormInMaske(m_g.AktZForm)); }

// The snapshot from gezeigtMerken is passed only when nurGeaenderte is set; otherwise MaskeInZForm
// gets null.
void ZgnFForm::boxenInSatz(bool nurGeaenderte) { MaskeInZForm(maske(), m_g.AktZForm, nurGeaenderte ? &m_gezeigt : nullptr); }

// A change means any difference from the snapshot, so typing a value and then restoring it counts
// as unchanged.
bool ZgnFForm::boxenGeaendert() const { return maske() != m_gezeigt; }

void ZgnFForm::gezeigtMerken() { m_gezeigt = maske(); }

void ZgnFForm::neuLeeren()
{
    // Starts from the boxes as they stand, so whatever ZFormMaskeLeeren leaves untouched carries
    // over into the new record. alleLeeren, by contrast, empties every box.
    ZFormMaske m = maske();
    ZFormMaskeLeeren(m);
    zeigen(m);
}

void ZgnFForm::alleLeeren() { zeigen(ZFormMaske{}); }

bool ZgnFForm::pflichtLeer() const { return ZFormPflichtLeer(maske()); }

// Returns the list's rueckgabe: 0 after a line was taken and Pos moved, 1 when nothing was taken.
qint16 ZgnFForm::suchListeZeigen()
{
    ZFormSuc f(m_g, navigator(), this);
    f.exec();
    return f.rueckgabe();
}

} // namespace velto
