/*
 * Supplies the common frame of the record editors. It holds a menu bar of edit and record actions,
 * a box area the subclass fills through neueBox, and an optional record scroll bar. It also holds
 * two button rows, one for the edit state and one for the new-entry state. Moves run through
 * virtual roles such as anzahl, position, setPosition, satzAnzeigen and satzSpeichern. Each move
 * first checks the open field through the optional MaskenBindung and then offers save or discard
 * through verlassen. After a refusal the window watches the application's input until the next
 * deliberate action.
 */
#include "masterdata/ui/StammEditor.h"

#include "masterdata/ui/Fenster.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

namespace {

// The record scroll bar. A way out its press starts may ask a question, whose box takes the
// mouse's release: the press then ends with the question, so that neither the arrow's nor the
// trough's repeat goes on by itself.
class Rollbalken : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    // Stops the repeat and feeds a left-button release, ending the press that the question box
    // took over.
    void druckBeenden()
    {
        setRepeatAction(SliderNoAction);
        QMouseEvent los(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&los);
    }
};

} // namespace

StammEditor::StammEditor(VlGlobal& g, const Beschriftung& b, QWidget* parent) : QDialog(parent), m_g(g), m_b(b)
{
    auto* haupt = new QVBoxLayout(this);

    Menue = new QMenuBar(this);
    haupt->setMenuBar(Menue);
    QMenu* mbearb = Menue->addMenu(QStringLiteral("&Bearbeiten"));
    mbearbAus = mbearb->addAction(b.menuAusschneiden);
    mbearbAus->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mbearbEin = mbearb->addAction(b.menuEinfuegen);
    mbearbEin->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    mbearbKop = mbearb->addAction(b.menuKopieren);
    mbearbKop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    connect(mbearbAus, &QAction::triggered, this, [this] { bearbeitenMenue(0); });
    connect(mbearbEin, &QAction::triggered, this, [this] { bearbeitenMenue(1); });
    connect(mbearbKop, &QAction::triggered, this, [this] { bearbeitenMenue(2); });

    QMenu* daten = Menue->addMenu(QStringLiteral("&Datensatz"));
    menuDatenSF = new QAction(b.menuFolgender, this);
    menuDatenSF->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menuDatenSV = new QAction(b.menuVorheriger, this);
    menuDatenSV->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menuDatenSE = new QAction(b.menuErster, this);
    menuDatenSE->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    menuDatenSL = new QAction(b.menuLetzter, this);
    menuDatenSL->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    menuDatenSS = new QAction(b.menuSuchen, this);
    menuDatenSS->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // With suchenAlsDritter, search sits between previous and first. Otherwise it comes last.
    if (b.suchenAlsDritter)
        daten->addActions({menuDatenSF, menuDatenSV, menuDatenSS, menuDatenSE, menuDatenSL});
    else
        daten->addActions({menuDatenSF, menuDatenSV, menuDatenSE, menuDatenSL, menuDatenSS});
    connect(menuDatenSF, &QAction::triggered, this, &StammEditor::naechsterSatz);
    connect(menuDatenSV, &QAction::triggered, this, &StammEditor::vorherigerSatz);
    connect(menuDatenSE, &QAction::triggered, this, &StammEditor::ersterSatz);
    connect(menuDatenSL, &QAction::triggered, this, &StammEditor::letzterSatz);
    connect(menuDatenSS, &QAction::triggered, this, &StammEditor::sucheSatz);

    auto* mitte = new QHBoxLayout;
    m_inhalt = new QVBoxLayout;
    mitte->addLayout(m_inhalt, 1);
    if (b.rollbalken) {
        VScroll1 = new Rollbalken(Qt::Vertical, this);
        VScroll1->setObjectName(QStringLiteral("VScroll1"));
        // Steps of 1 make each arrow or trough click move by exactly one record.
        VScroll1->setSingleStep(1);
        VScroll1->setPageStep(1);
        mitte->addWidget(VScroll1);
        connect(VScroll1, &QScrollBar::valueChanged, this, &StammEditor::rollbalkenGeaendert);
    }
    haupt->addLayout(mitte, 1);

    auto* unten = new QHBoxLayout;
    EditPicture = new QWidget(this);
    EditPicture->setObjectName(QStringLiteral("EditPicture"));
    auto* el = new QHBoxLayout(EditPicture);
    el->setContentsMargins(0, 0, 0, 0);
    m_editLeiste = el;
    NewButton = DialogKnopf(EditPicture, b.neu, QStringLiteral("NewButton"), Eingabetaste::Nie, el);
    // With no delete caption there is no delete button, and Bef_Loeschen stays null; each use
    // checks for that.
    if (!b.loeschen.isEmpty())
        Bef_Loeschen = DialogKnopf(EditPicture, b.loeschen, QStringLiteral("Bef_Loeschen"), Eingabetaste::Nie, el);
    FirstButton = DialogKnopf(EditPicture, QStringLiteral("|<"), QStringLiteral("FirstButton"), Eingabetaste::Nie, el);
    PreviousButton = DialogKnopf(EditPicture, QStringLiteral("&<"), QStringLiteral("PreviousButton"), Eingabetaste::Nie, el);
    SeekButton = DialogKnopf(EditPicture, b.suchen, QStringLiteral("SeekButton"), Eingabetaste::Nie, el);
    NextButton = DialogKnopf(EditPicture, QStringLiteral("&>"), QStringLiteral("NextButton"), Eingabetaste::Nie, el);
    LastButton = DialogKnopf(EditPicture, QStringLiteral(">|"), QStringLiteral("LastButton"), Eingabetaste::Nie, el);
    CloseButton = DialogKnopf(EditPicture, b.schliessen, QStringLiteral("CloseButton"), Eingabetaste::Nie, el);
    unten->addWidget(EditPicture);

    NewPicture = new QWidget(this);
    NewPicture->setObjectName(QStringLiteral("NewPicture"));
    auto* nl = new QHBoxLayout(NewPicture);
    nl->setContentsMargins(0, 0, 0, 0);
    UpdateButton = DialogKnopf(NewPicture, b.speichern, QStringLiteral("UpdateButton"), Eingabetaste::Nie, nl);
    CancelButton = DialogKnopf(NewPicture, b.abbrechen, QStringLiteral("CancelButton"), Eingabetaste::Nie, nl);
    unten->addWidget(NewPicture);
    unten->addStretch(1);
    haupt->addLayout(unten);

    EditButton = DialogKnopf(this, b.bearbeiten, QStringLiteral("EditButton"), Eingabetaste::Nie);
    // EditButton starts hidden, and its click only returns to the edit state.
    EditButton->hide();

    connect(NewButton, &QPushButton::clicked, this, [this] {
        // New works only in the edit state and only after the open field passes its check.
        if (m_bearbeiten && offenesFeldPruefen())
            neu();
    });
    if (Bef_Loeschen)
        connect(Bef_Loeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(FirstButton, &QPushButton::clicked, this, &StammEditor::ersterSatz);
    connect(PreviousButton, &QPushButton::clicked, this, &StammEditor::vorherigerSatz);
    connect(SeekButton, &QPushButton::clicked, this, &StammEditor::sucheSatz);
    connect(NextButton, &QPushButton::clicked, this, &StammEditor::naechsterSatz);
    connect(LastButton, &QPushButton::clicked, this, &StammEditor::letzterSatz);
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        if (offenesFeldPruefen())
            schliessenKnopf();
    });
    connect(UpdateButton, &QPushButton::clicked, this, [this] {
        if (m_neu && offenesFeldPruefen())
            speichern();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        // Cancel skips the open-field check and works only in the new-entry state.
        if (m_neu)
            abbrechen();
    });
    connect(EditButton, &QPushButton::clicked, this, &StammEditor::bearbeitenModus);
}

void StammEditor::binden(const MaskenBindung::Optionen& o)
{
    // A second call keeps the first binding. Boxes made before binden stay unbound, so binden must
    // run before neueBox.
    if (!m_bindung)
        m_bindung = new MaskenBindung(m_g, o, this);
}

QLineEdit* StammEditor::neueBox(int feldNr, QLabel* schlLabel)
{
    auto* box = new QLineEdit(this);
    // Boxes are named in their order of creation (cFieldData0, cFieldData1, ...), whatever their
    // feldNr.
    box->setObjectName(QStringLiteral("cFieldData%1").arg(cFieldData.size()));
    cFieldData << box;
    if (m_bindung)
        m_bindung->binde(box, feldNr, schlLabel);
    // The filter of the window runs before the binding's: menu keys win over the box's own.
    box->installEventFilter(this);
    return box;
}

bool StammEditor::offenesFeldPruefen()
{
    // While wegGesperrt answers true, no check runs and the move is refused.
    if (wegGesperrt())
        return false;
    if (!m_bindung)
        return true;
    // m_fragtGerade is true exactly while the binding's check runs.
    m_fragtGerade = true;
    const bool ok = m_bindung->pruefeOffenesFeld();
    m_fragtGerade = false;
    if (!ok)
        abgelehnt();
    return ok;
}

bool StammEditor::verlassen(const std::function<bool()>& speichern)
{
    if (wegGesperrt())
        return false;
    bool gespeichert = false;
    m_fragtGerade = true;
    // gespeichert becomes true only if the callback was invoked and the save succeeded.
    const bool weiter = fenster::speichernOderVerwerfen([&] { return gespeichert = speichern(); });
    m_fragtGerade = false;
    if (!gespeichert)
        ++m_gefragt;
    if (!weiter) {
        abgelehnt();
        return false;
    }
    // Discarded: the boxes show the record as it is stored before the way out goes on.
    if (!gespeichert)
        satzAnzeigen();
    return true;
}

void StammEditor::abgelehnt()
{
    ++m_gefragt;
    // The application filter is installed once per refusal, and m_nachAblehnung prevents a second
    // install.
    if (!m_nachAblehnung)
        qApp->installEventFilter(this);
    m_nachAblehnung = true;
    m_wiederholt = false;
}

void StammEditor::eingabeNachAblehnung(QObject* o, QEvent* e)
{
    // The watch ends on the next fresh key press, mouse press, double-click, wheel, or close of
    // this window. An auto-repeated key only sets m_wiederholt, and all other events leave the
    // watch running.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        // A held key repeats the action it began.
        if (static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
            m_wiederholt = true;
            return;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    case QEvent::Close:
        // The window's close box and the system's close key come as a request to close it.
        if (o != this)
            return;
        break;
    default:
        return;
    }
    // Fresh input ends the watch: both flags reset and the application filter is removed.
    m_nachAblehnung = false;
    m_wiederholt = false;
    qApp->removeEventFilter(this);
}

bool StammEditor::satzVerlassen()
{
    return verlassen([this] { return satzSpeichern(); });
}

void StammEditor::boxenZeigen(const QStringList& texte)
{
    // The padding of a field is not shown, so typing at the visible end keeps what is typed.
    for (int i = 0; i < cFieldData.size() && i < texte.size(); ++i)
        cFieldData.at(i)->setText(MaskenBindung::ohneAuffuellung(texte.at(i)));
    if (!m_bindung)
        return;
    // Each bound box's key text is refreshed. The focused box's new text becomes its old value, so
    // leaving that box does not count as an edit.
    for (int i = 0; i < m_bindung->anzahl(); ++i)
        m_bindung->zeigeSchlText(i);
    const int f = m_bindung->indexVon(QApplication::focusWidget());
    if (f >= 0)
        m_bindung->setAlterWert(m_bindung->text(f));
    // Showing is not editing, so the changed flag is cleared last.
    m_bindung->setGeaendert(false);
}

QStringList StammEditor::boxenTexte() const
{
    QStringList l;
    for (QLineEdit* b : cFieldData)
        l << b->text();
    return l;
}

void StammEditor::bearbeitenModus()
{
    m_bearbeiten = true;
    m_neu = false;
    NewPicture->hide();
    EditPicture->show();
    if (VScroll1) {
        // The bar's range and value follow the current count and position before it appears.
        rollbalkenEinrichten();
        VScroll1->show();
    }
    for (QAction* a : {menuDatenSF, menuDatenSV, menuDatenSE, menuDatenSL, menuDatenSS})
        a->setEnabled(true);
}

void StammEditor::neuModus()
{
    m_bearbeiten = false;
    m_neu = true;
    EditPicture->hide();
    NewPicture->show();
    if (VScroll1)
        VScroll1->hide();
    // The moves would store the entry over the record shown before.
    for (QAction* a : {menuDatenSF, menuDatenSV, menuDatenSE, menuDatenSL, menuDatenSS})
        a->setEnabled(false);
}

void StammEditor::rollbalkenEinrichten()
{
    if (!VScroll1)
        return;
    // The guard keeps rollbalkenGeaendert from reacting to these settings. An empty file still
    // gets the range 1 to 1.
    m_rollbalkenIntern = true;
    VScroll1->setMinimum(1);
    VScroll1->setMaximum(qMax(1, anzahl()));
    VScroll1->setValue(qMax(1, position()));
    m_rollbalkenIntern = false;
}

void StammEditor::rollbalkenGeaendert(int wert)
{
    // Ignored while the bar is being set here, outside the edit state, or when the value already
    // equals the position.
    if (m_rollbalkenIntern || !m_bearbeiten || wert == position())
        return;
    // If the field check or the leave asked a question, m_gefragt moves, and the bar's press has
    // to be ended by hand.
    const int gefragt = m_gefragt;
    const bool weiter = offenesFeldPruefen() && satzVerlassen();
    // A box took the press: it ends with the answer.
    if (m_gefragt != gefragt)
        static_cast<Rollbalken*>(VScroll1)->druckBeenden();
    if (!weiter) {
        // After a refusal the bar snaps back to the record still shown.
        rollbalkenEinrichten();
        return;
    }
    setPosition(wert);
    satzAnzeigen();
    rollbalkenEinrichten();
    // After a move by the bar the first box takes the focus.
    if (!cFieldData.isEmpty())
        cFieldData.first()->setFocus();
}

void StammEditor::zeigePosition(int p)
{
    setPosition(p);
    satzAnzeigen();
    rollbalkenEinrichten();
}

void StammEditor::ersterSatz()
{
    // Needs the edit state and at least one record. The field check runs before the
    // save-or-discard question.
    if (!m_bearbeiten || anzahl() < 1 || !offenesFeldPruefen() || !satzVerlassen())
        return;
    zeigePosition(1);
}

void StammEditor::letzterSatz()
{
    if (!m_bearbeiten || anzahl() < 1 || !offenesFeldPruefen() || !satzVerlassen())
        return;
    zeigePosition(anzahl());
}

void StammEditor::naechsterSatz()
{
    if (!m_bearbeiten || anzahl() < 1)
        return;
    // At the last record a warning replaces the move before any check or question, as at position
    // 5 of 5.
    if (position() >= anzahl()) {
        msgBox(QStringLiteral("Letzter Datensatz!"), m_b.titel, MsgIcon::Warning);
        return;
    }
    if (!offenesFeldPruefen() || !satzVerlassen())
        return;
    zeigePosition(position() + 1);
}

void StammEditor::vorherigerSatz()
{
    if (!m_bearbeiten || anzahl() < 1)
        return;
    // At position 1 the warning comes first, and nothing is checked or asked.
    if (position() <= 1) {
        msgBox(QStringLiteral("Erster Datensatz!"), m_b.titel, MsgIcon::Warning);
        return;
    }
    if (!offenesFeldPruefen() || !satzVerlassen())
        return;
    zeigePosition(position() - 1);
}

void StammEditor::sucheSatz()
{
    // Only the open-field check runs here; leaving the record is up to the suchen override. The
    // bar is set again afterwards, since the search may change the position.
    if (!m_bearbeiten || !offenesFeldPruefen())
        return;
    suchen();
    rollbalkenEinrichten();
}

void StammEditor::bearbeitenMenue(int was)
{
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // was is 0 for cut, 1 for paste and 2 for copy. Copy also works when ausschneidenEinfuegen is
    // off, and only boxes take part.
    if (!box || (was != 2 && !m_b.ausschneidenEinfuegen))
        return;
    QClipboard* cb = QApplication::clipboard();
    if (was == 1) {
        // Paste leaves a read-only box untouched.
        if (!box->isReadOnly())
            box->insert(cb->text());
        return;
    }
    // Cut and copy replace the clipboard with the selection, even an empty one.
    cb->clear();
    cb->setText(box->selectedText());
    if (was == 0 && !box->isReadOnly())
        box->del();
}

bool StammEditor::eventFilter(QObject* o, QEvent* e)
{
    // After a refusal the application's input is watched (never taken) for the next action.
    if (m_nachAblehnung)
        eingabeNachAblehnung(o, e);
    if (e->type() == QEvent::ShortcutOverride && cFieldData.contains(qobject_cast<QLineEdit*>(o))) {
        // The menu's keys win over the boxes' own: Ctrl+V is the previous record, not paste.
        auto* k = static_cast<QKeyEvent*>(e);
        const QKeySequence seq(k->keyCombination());
        for (QAction* a : {mbearbAus, mbearbEin, mbearbKop, menuDatenSF, menuDatenSV, menuDatenSE, menuDatenSL,
                           menuDatenSS}) {
            if (a->shortcut() == seq)
                return true;
        }
    }
    if (!m_bindung && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Without a binding, Return moves on round the boxes: with three boxes, Return in the
        // third goes to the first.
        const int i = cFieldData.indexOf(qobject_cast<QLineEdit*>(o));
        if (i >= 0 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Return moves on to the next box, from the last to the first.
            cFieldData.at((i + 1) % cFieldData.size())->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Every other event goes on to the base filter. Apart from claimed shortcuts and Return, the
    // window consumes nothing.
    return QDialog::eventFilter(o, e);
}

} // namespace velto
