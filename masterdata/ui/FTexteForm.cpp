/*
 * Builds the fixed-text editor and its picker. FTexteForm overrides NavEditor's hooks over
 * g.AktFText, and each of them goes through maske() and zeigen(). That way the two one-line boxes
 * and the multi-line text box are read and shown together as one FTextMaske. Between showing and
 * reading back, the text keeps the line breaks it was stored with in m_umbrueche. suchListeZeigen
 * runs FTxtSuchForm, which moves the shared navigator to the chosen text and returns 0, or 1 when
 * nothing was taken.
 */
#include "masterdata/ui/FTexteForm.h"

#include "masterdata/ui/Fenster.h"
#include "platform/ui/Knopf.h"
#include "records/Maske.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

const QString kTitel = QStringLiteral("Feste Texte");
const QString kFenster = QStringLiteral("Feste Zeugnistexte");

StammEditor::Beschriftung beschriftung()
{
    StammEditor::Beschriftung b;
    b.titel = kTitel;
    b.abbrechen = QStringLiteral("&Abbruch");
    b.menuErster = QStringLiteral("&Erster Text");
    b.menuLetzter = QStringLiteral("&Letzter Text");
    return b;
}

NavEditor::Muster muster()
{
    NavEditor::Muster m;
    // The message shown for a duplicate code names school type and key.
    m.code = FTextCode;
    m.doppeltMeldung = QStringLiteral("Schulart und Schlüssel existieren schon!");
    return m;
}

// Paints the widget's own light grey Window colour; without setAutoFillBackground the palette
// colour would not be filled in.
void grau(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// --- The picker ---------------------------------------------------------------------------

FTxtSuchForm::FTxtSuchForm(VlGlobal& g, NavigatorBasis& nav, QWidget* parent)
    : QDialog(parent), m_g(g), m_nav(nav), m_auswahl(g, nav)
{
    setObjectName(QStringLiteral("FTxtSuchForm"));
    setWindowTitle(kFenster);
    auto* l = new QVBoxLayout(this);
    auto* listen = new QGridLayout;
    listen->addWidget(new QLabel(QStringLiteral("Schulart"), this), 0, 0);
    listen->addWidget(new QLabel(QStringLiteral("Nummer der Zuordnung"), this), 0, 1);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFixedWidth(fenster::tw(975));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setMinimumSize(fenster::tw(5655), fenster::tw(2565));
    listen->addWidget(List1, 1, 0);
    listen->addWidget(List2, 1, 1);
    l->addLayout(listen);
    auto* k = new QHBoxLayout;
    Command1 = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Command1"), Eingabetaste::Standard);
    Command2 = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Command2"), Eingabetaste::Frei);
    k->addStretch(1);
    k->addWidget(Command1);
    k->addWidget(Command2);
    k->addStretch(1);
    l->addLayout(k);

    // Comes before the lists are filled: schularten, startSchulartZeile, texte and position all
    // work on what laden gathered.
    m_auswahl.laden();
    List1->addItems(m_auswahl.schularten());
    if (List1->count() > 0) {
        // qMax falls back to the first row when startSchulartZeile gives a negative row.
        List1->setCurrentRow(qMax(0, m_auswahl.startSchulartZeile()));
        // Called by hand: the currentRowChanged connection is made only below, so setting the row
        // above did not fill List2.
        list2Fuellen();
        QStringList zeilen;
        for (int i = 0; i < List2->count(); ++i)
            zeilen << List2->item(i)->text();
        if (!zeilen.isEmpty())
            List2->setCurrentRow(m_auswahl.startTextZeile(zeilen));
    }
    // A click in the school types (or moving there by key) lists that school type's texts.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { list2Fuellen(); });
    connect(Command1, &QPushButton::clicked, this, &FTxtSuchForm::ok);
    // A double-click on a text takes it as "&Ok" does.
    connect(List2, &QListWidget::itemDoubleClicked, this, &FTxtSuchForm::ok);
    connect(Command2, &QPushButton::clicked, this, &FTxtSuchForm::reject);
    fenster::zentrieren(this);
}

void FTxtSuchForm::list2Fuellen()
{
    // Cleared first, so nothing from the previous school type stays; with no school type selected
    // the list stays empty.
    List2->clear();
    if (!List1->currentItem())
        return;
    List2->addItems(m_auswahl.texte(List1->currentItem()->text()));
    if (List2->count() > 0)
        List2->setCurrentRow(0);
}

void FTxtSuchForm::ok()
{
    if (!List1->currentItem() || !List2->currentItem()) {
        reject();
        return;
    }
    const int p = m_auswahl.position(List1->currentItem()->text(), List2->currentItem()->text(), List2->currentRow());
    // A position below 1 means the text was not found, which ends the picker as a cancel would.
    if (p < 1) {
        reject();
        return;
    }
    // Both are set before accept(), so a caller reading rueckgabe() after exec() already finds the
    // navigator moved.
    m_rueckgabe = 0;
    m_nav.setPos(p);
    accept();
}

void FTxtSuchForm::reject()
{
    // Also reached from ok() when nothing is chosen, and through Esc and the close box, so each
    // way out without a text leaves 1.
    m_rueckgabe = 1;
    QDialog::reject();
}

// --- The editor ---------------------------------------------------------------------------

FTexteForm::FTexteForm(VlGlobal& g, QWidget* parent)
    : NavEditor(g, beschriftung(), ZeigerArt::FTexte, g.AktFText, FTextSatz().roh(), muster(), parent)
{
    setObjectName(QStringLiteral("FTexteForm"));
    setWindowTitle(kFenster);
    grau(this);

    MaskenBindung::Optionen o;
    o.aufMaxLaengeKuerzen = true;
    // Return moves to the next box; in the text box this replaces a line break.
    o.enter = MaskenBindung::Enter::NaechstesFeld;
    binden(o);
    QLineEdit* schulart = neueBox(1);
    QLineEdit* schluessel = neueBox(2);
    Text = new QPlainTextEdit(this);
    // Named as box index 2, the third field of the mask, to which it is bound below.
    Text->setObjectName(QStringLiteral("cFieldData2"));
    // Tab moves the focus instead of typing a tab character.
    Text->setTabChangesFocus(true);
    Text->setMinimumSize(fenster::tw(6375), fenster::tw(1575));
    bindung()->binde(Text, 3);
    // Before the binding's filter, as for the other boxes: the menu keys win.
    Text->installEventFilter(this);

    auto* r = new QGridLayout;
    schulart->setFixedWidth(fenster::tw(1095));
    schluessel->setFixedWidth(fenster::tw(1095));
    r->addWidget(new QLabel(QStringLiteral("Schulart"), this), 0, 0);
    r->addWidget(schulart, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Schlüssel"), this), 0, 2);
    r->addWidget(schluessel, 0, 3);
    r->setColumnStretch(4, 1);
    inhalt()->addLayout(r);
    inhalt()->addWidget(new QLabel(QStringLiteral("Text"), this));
    inhalt()->addWidget(Text, 1);

    // The clipboard items act on the text box as on the one-line boxes.
    connect(mbearbAus, &QAction::triggered, this, [this] { textMenue(0); });
    connect(mbearbEin, &QAction::triggered, this, [this] { textMenue(1); });
    connect(mbearbKop, &QAction::triggered, this, [this] { textMenue(2); });

    // Called last, after every box is made and bound, so the first text has boxes to be shown in.
    starten(QStringLiteral("HFTXT.DAT"));
    // The window takes the size of its layout and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    fenster::zentrieren(this);
}

bool FTexteForm::Zeigen(VlGlobal& g, QWidget* parent)
{
    // Without the mask section no window is built and false is returned.
    if (!LadeMaske(g, QStringLiteral("MASKFTXT")))
        return false;
    FTexteForm f(g, parent);
    f.exec();
    return true;
}

FTextMaske FTexteForm::maske() const
{
    FTextMaske m;
    m.cFieldData[0] = cFieldData[0]->text();
    m.cFieldData[1] = cFieldData[1]->text();
    // The line breaks the text was stored with, in their order; a new one as CR LF.
    m.cFieldData[2] = FTextAusBox(Text->toPlainText(), m_umbrueche);
    return m;
}

void FTexteForm::zeigen(const FTextMaske& m)
{
    // The text box first: showing ends with nothing counted as changed.
    Text->setPlainText(MaskenBindung::ohneAuffuellung(FTextFuerBox(m.cFieldData[2], m_umbrueche)));
    boxenZeigen({m.cFieldData[0], m.cFieldData[1]});
}

void FTexteForm::satzInBoxen() { zeigen(FTextInMaske(m_g.AktFText)); }

void FTexteForm::boxenInSatz(bool nurGeaenderte) { MaskeInFText(maske(), m_g.AktFText, nurGeaenderte ? &m_gezeigt : nullptr); }

// The text part is compared as maske() reads it back, with the stored line breaks applied, so
// showing a text alone does not count as a change.
bool FTexteForm::boxenGeaendert() const { return maske() != m_gezeigt; }

void FTexteForm::gezeigtMerken() { m_gezeigt = maske(); }

// A new text and clearing everything both show an empty mask: all three boxes emptied.
void FTexteForm::neuLeeren() { zeigen(FTextMaske{}); }

void FTexteForm::alleLeeren() { zeigen(FTextMaske{}); }

bool FTexteForm::pflichtLeer() const { return FTextPflichtLeer(maske()); }

qint16 FTexteForm::suchListeZeigen()
{
    FTxtSuchForm f(m_g, navigator(), this);
    f.exec();
    return f.rueckgabe();
}

void FTexteForm::textMenue(int was)
{
    // Does nothing unless the text box has the focus.
    if (QApplication::focusWidget() != Text)
        return;
    if (was == 0)
        Text->cut();
    else if (was == 1)
        Text->paste();
    else
        Text->copy();
}

bool FTexteForm::eventFilter(QObject* o, QEvent* e)
{
    // Returning true keeps the event from the text box, which would otherwise accept it and take
    // the key for itself; the key then goes to the matching action's shortcut.
    if (o == Text && e->type() == QEvent::ShortcutOverride) {
        // Ctrl+V is the previous text here, not paste; the menu's keys win over the box's.
        auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence seq(k->keyCombination());
        for (QAction* a : {mbearbAus, mbearbEin, mbearbKop, menuDatenSF, menuDatenSV, menuDatenSE, menuDatenSL,
                           menuDatenSS}) {
            if (a->shortcut() == seq)
                return true;
        }
    }
    // Other events and watched objects go on to the base filter.
    return NavEditor::eventFilter(o, e);
}

} // namespace velto
