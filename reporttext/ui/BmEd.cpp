/*
 * Implements the modal text-module editor: the constructor builds the menu, six entry boxes and
 * two button rows, wires them up, loads the module lists and opens at position 1. The shared
 * position BemerkPos in VlGlobal drives everything. ZeigeBaustein reads the module there into the
 * boxes, and SchreibeBaustein writes the boxes back. Moves, searches, a new entry and the close
 * button first write the current module and stop if that write is refused. Edit mode and new mode
 * switch the visible button row; an event filter on the boxes gives menu keys priority, turns
 * Return into moving on, proposes female form 1 and checks a new key.
 */
#include "reporttext/ui/BmEd.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/BausteinEditor.h"
#include "reporttext/Bausteine.h"
#include "reporttext/ui/BmBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

// Title of every message box the editor shows.
const QString kTitel = QStringLiteral("Bemerkungen");

// A box's text as one line: the forms hold no line breaks.
QString alsZeile(const QString& s)
{
    QString t = s;
    // The pair goes first so it becomes one space: "a\r\nb" gives "a b", where replacing '\r'
    // first would give "a  b" with two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Unicode paragraph and line separators count as line breaks too and become spaces.
    t.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    return t;
}

} // namespace

std::function<void(VlGlobal&, QWidget*, const QStringList&)>& BmEd::trennEditor()
{
    // A function-local static: one slot shared by every BmEd, empty until assigned; trenndatei
    // checks it before calling.
    static std::function<void(VlGlobal&, QWidget*, const QStringList&)> f;
    return f;
}

BmEd::BmEd(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g)
{
    setObjectName(QStringLiteral("BmEd"));
    setWindowTitle(QStringLiteral("Bearbeiten Bemerkungen"));
    // Clears the help and minimize/maximize buttons from the frame, keeping all other flags.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    resize(683, 414);
    // Set before anything else, so suchen has a picker unless a caller replaces or empties this
    // member; suchen checks for an empty function.
    pickerOeffnen = [](VlGlobal& gg, QWidget* p) { return BmBox::Zeigen(gg, p); };

    auto* haupt = new QVBoxLayout(this);
    auto* menue = new QMenuBar(this);
    haupt->setMenuBar(menue);
    QMenu* bearbeiten = menue->addMenu(QStringLiteral("&Bearbeiten"));
    menuAusschneiden = bearbeiten->addAction(QStringLiteral("&Ausschneiden"));
    // Cut, paste and copy use Shift+Del, Shift+Ins and Ctrl+Ins, because Ctrl+V belongs to the
    // previous-record item below.
    menuAusschneiden->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    menuEinfuegen = bearbeiten->addAction(QStringLiteral("&Einfügen"));
    menuEinfuegen->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    menuKopieren = bearbeiten->addAction(QStringLiteral("&Kopieren"));
    menuKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QMenu* datensatz = menue->addMenu(QStringLiteral("&Datensatz"));
    menuFolgender = datensatz->addAction(QStringLiteral("&Folgender"));
    menuFolgender->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menuVorhergehender = datensatz->addAction(QStringLiteral("&Vorhergehender"));
    menuVorhergehender->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menuErster = datensatz->addAction(QStringLiteral("&Erster Datensatz"));
    menuErster->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    menuLetzter = datensatz->addAction(QStringLiteral("&Letzter Datensatz"));
    menuLetzter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    menuSuchen = datensatz->addAction(QStringLiteral("&Suchen"));
    menuSuchen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // WindowShortcut lets the keys fire wherever focus is inside the dialog, the text boxes
    // included.
    for (QAction* a : {menuAusschneiden, menuEinfuegen, menuKopieren, menuFolgender, menuVorhergehender, menuErster,
                       menuLetzter, menuSuchen})
        a->setShortcutContext(Qt::WindowShortcut);

    auto* felder = new QGridLayout;
    Txt_Bem_Schluessel = new QLineEdit(this);
    Txt_Bem_Schluessel->setObjectName(QStringLiteral("Txt_Bem_Schluessel"));
    Txt_Bem_Sortierung = new QLineEdit(this);
    Txt_Bem_Sortierung->setObjectName(QStringLiteral("Txt_Bem_Sortierung"));
    felder->addWidget(new QLabel(QStringLiteral("Schlüssel:"), this), 0, 0);
    felder->addWidget(Txt_Bem_Schluessel, 0, 1);
    felder->addWidget(new QLabel(QStringLiteral("Gruppe:"), this), 0, 2);
    felder->addWidget(Txt_Bem_Sortierung, 0, 3);
    const QString titel[4] = {QStringLiteral("männliche Form 1:"), QStringLiteral("weibliche Form 1:"),
                              QStringLiteral("männliche Form 2:"), QStringLiteral("weibliche Form 2:")};
    for (int i = 0; i < 4; ++i) {
        auto* t = new QPlainTextEdit(this);
        // The index gives the order male 1, female 1, male 2, female 2 that ZeigeBaustein,
        // ausBoxen and eventFilter rely on.
        t->setObjectName(QStringLiteral("cFieldData%1").arg(i));
        // Tab leaves the box instead of inserting a tab character.
        t->setTabChangesFocus(true);
        cFieldData << t;
        felder->addWidget(new QLabel(titel[i], this), 1 + i, 0);
        felder->addWidget(t, 1 + i, 1, 1, 3);
    }
    // Stretch 1 gives the field grid the extra height when the dialog grows; the button rows keep
    // theirs.
    haupt->addLayout(felder, 1);

    // Two button rows, one shown at a time: EditPicture in edit mode, NewPicture in new mode,
    // switched by bearbeitenModus and neuModus.
    EditPicture = new QWidget(this);
    EditPicture->setObjectName(QStringLiteral("EditPicture"));
    auto* el = new QHBoxLayout(EditPicture);
    el->setContentsMargins(0, 0, 0, 0);
    TrennButton = DialogKnopf(EditPicture, QStringLiteral("&Trenndatei"), QStringLiteral("TrennButton"), Eingabetaste::Nie, el);
    Bef_Loeschen = DialogKnopf(EditPicture, QStringLiteral("&löschen"), QStringLiteral("Bef_Loeschen"), Eingabetaste::Nie, el);
    NewButton = DialogKnopf(EditPicture, QStringLiteral("&neu"), QStringLiteral("NewButton"), Eingabetaste::Nie, el);
    FirstButton = DialogKnopf(EditPicture, QStringLiteral("|<"), QStringLiteral("FirstButton"), Eingabetaste::Nie, el);
    PreviousButton = DialogKnopf(EditPicture, QStringLiteral("&<"), QStringLiteral("PreviousButton"), Eingabetaste::Nie, el);
    SeekButton = DialogKnopf(EditPicture, QStringLiteral("s&uchen"), QStringLiteral("SeekButton"), Eingabetaste::Nie, el);
    NextButton = DialogKnopf(EditPicture, QStringLiteral("&>"), QStringLiteral("NextButton"), Eingabetaste::Nie, el);
    LastButton = DialogKnopf(EditPicture, QStringLiteral(">|"), QStringLiteral("LastButton"), Eingabetaste::Nie, el);
    CloseButton = DialogKnopf(EditPicture, QStringLiteral("&schließen"), QStringLiteral("CloseButton"), Eingabetaste::Nie, el);
    NewPicture = new QWidget(this);
    NewPicture->setObjectName(QStringLiteral("NewPicture"));
    auto* nl = new QHBoxLayout(NewPicture);
    nl->setContentsMargins(0, 0, 0, 0);
    UpdateButton = DialogKnopf(NewPicture, QStringLiteral("abs&peichern"), QStringLiteral("UpdateButton"), Eingabetaste::Nie, nl);
    CancelButton = DialogKnopf(NewPicture, QStringLiteral("&abbrechen"), QStringLiteral("CancelButton"), Eingabetaste::Nie, nl);
    nl->addStretch();
    // Added to the main layout but hidden; its click still leads to bearbeitenModus.
    EditButton = DialogKnopf(this, QStringLiteral("&bearbeiten"), QStringLiteral("EditButton"), Eingabetaste::Nie, haupt);
    EditButton->hide();
    haupt->addWidget(EditPicture);
    haupt->addWidget(NewPicture);

    connect(menuAusschneiden, &QAction::triggered, this, [this] { bearbeitenMenue(0); });
    connect(menuEinfuegen, &QAction::triggered, this, [this] { bearbeitenMenue(1); });
    connect(menuKopieren, &QAction::triggered, this, [this] { bearbeitenMenue(2); });
    connect(menuErster, &QAction::triggered, this, [this] { bewegen(0); });
    connect(menuVorhergehender, &QAction::triggered, this, [this] { bewegen(1); });
    connect(menuFolgender, &QAction::triggered, this, [this] { bewegen(2); });
    connect(menuLetzter, &QAction::triggered, this, [this] { bewegen(3); });
    connect(menuSuchen, &QAction::triggered, this, &BmEd::suchen);
    connect(FirstButton, &QPushButton::clicked, this, [this] { bewegen(0); });
    connect(PreviousButton, &QPushButton::clicked, this, [this] { bewegen(1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { bewegen(2); });
    connect(LastButton, &QPushButton::clicked, this, [this] { bewegen(3); });
    connect(SeekButton, &QPushButton::clicked, this, &BmEd::suchen);
    connect(NewButton, &QPushButton::clicked, this, &BmEd::neu);
    connect(UpdateButton, &QPushButton::clicked, this, &BmEd::abspeichern);
    connect(CancelButton, &QPushButton::clicked, this, &BmEd::abbrechen);
    connect(Bef_Loeschen, &QPushButton::clicked, this, &BmEd::loeschen);
    connect(CloseButton, &QPushButton::clicked, this, &BmEd::schliessen);
    connect(TrennButton, &QPushButton::clicked, this, &BmEd::trenndatei);
    connect(EditButton, &QPushButton::clicked, this, &BmEd::bearbeitenModus);
    // textEdited fires only on typing, not on setText or clear, so a key changed by hand is
    // reported again when the key box is left or saving is tried.
    connect(Txt_Bem_Schluessel, &QLineEdit::textEdited, this, [this] { m_schluesselGemeldet = false; });

    QList<QWidget*> boxen{Txt_Bem_Schluessel, Txt_Bem_Sortierung};
    for (QPlainTextEdit* t : cFieldData)
        boxen << t;
    // The filter watches exactly these six boxes, the ones eventFilter's Return order, proposal
    // and key check refer to.
    for (QWidget* w : boxen)
        w->installEventFilter(this);

    // Opening.
    BemZeigerLaden(g);
    BemSlZeigerLaden(g);
    // With records the editor opens on the first; with none it shows the message, sets rueckgabe
    // to 1 and leaves the position as loaded.
    if (BemerkDateiGroesse(g) > 0) {
        BemerkPos(g) = 1;
        ZeigeBaustein();
    } else {
        msgBox(QStringLiteral("Bemerkungsdatei leer!"), kTitel);
        m_rueckgabe = 1;
    }
    // Edit mode also with an empty file, so that "&neu" enters its first module.
    bearbeitenModus();
    cFieldData[0]->setFocus(); // ignored while the window is still hidden
}

void BmEd::Zeigen(VlGlobal& g, QWidget* parent)
{
    // A stack object: exec blocks until the dialog closes, and the editor is destroyed when Zeigen
    // returns.
    BmEd ed(g, parent);
    ed.exec();
}

bool BmEd::aktuellerBaustein() const
{
    const int p = BemerkPos(m_g);
    // Positions count from 1: with 5 modules, 1 to 5 are valid; 0 or 6 mean there is no current
    // module.
    return p >= 1 && p <= BemerkAnzahl(m_g);
}

void BmEd::ZeigeBaustein()
{
    // A failed read clears all six boxes, so no text of an earlier module stays on screen.
    if (!BausteinLesen(m_g, BemerkPos(m_g))) {
        Txt_Bem_Schluessel->clear();
        Txt_Bem_Sortierung->clear();
        for (QPlainTextEdit* t : cFieldData)
            t->clear();
        return;
    }
    const BemerkSatz& s = m_g.AktBemerk;
    Txt_Bem_Schluessel->setText(s.text(BemerkSatz::BEM_SCHLUESSEL));
    Txt_Bem_Sortierung->setText(s.text(BemerkSatz::BEM_GRUPPE));
    cFieldData[0]->setPlainText(s.text(BemerkSatz::BEM_MAENNLICH1));
    cFieldData[1]->setPlainText(s.text(BemerkSatz::BEM_WEIBLICH1));
    cFieldData[2]->setPlainText(s.text(BemerkSatz::BEM_MAENNLICH2));
    cFieldData[3]->setPlainText(s.text(BemerkSatz::BEM_WEIBLICH2));
}

namespace {

BemerkSatz ausBoxen(QLineEdit* schluessel, QLineEdit* gruppe, const QList<QPlainTextEdit*>& formen)
{
    BemerkSatz s;
    // Status becomes a single space; key and group are stored as typed, and only the four forms
    // pass through alsZeile.
    s.setText(BemerkSatz::BEM_STATUS, QStringLiteral(" "));
    s.setText(BemerkSatz::BEM_SCHLUESSEL, schluessel->text());
    s.setText(BemerkSatz::BEM_GRUPPE, gruppe->text());
    // Field ids in cFieldData order, so box i goes to field f[i].
    const int f[4] = {BemerkSatz::BEM_MAENNLICH1, BemerkSatz::BEM_WEIBLICH1, BemerkSatz::BEM_MAENNLICH2,
                      BemerkSatz::BEM_WEIBLICH2};
    for (int i = 0; i < 4; ++i)
        s.setText(f[i], alsZeile(formen[i]->toPlainText()));
    return s;
}

} // namespace

bool BmEd::SchreibeBaustein()
{
    // With no current module, writing counts as done, so moves and close are not blocked on an
    // empty library.
    if (!aktuellerBaustein())
        return true; // no module to write
    const BemerkSatz s = ausBoxen(Txt_Bem_Schluessel, Txt_Bem_Sortierung, cFieldData);
    if (!BausteinSchreiben(m_g, BemerkPos(m_g), s)) {
        // On refusal the key box gets focus and the caller stops its move, search, new entry or
        // close.
        Txt_Bem_Schluessel->setFocus();
        return false;
    }
    return true;
}

void BmEd::bearbeitenModus()
{
    m_modusBearbeiten = true;
    m_modusNeu = false;
    EditPicture->show();
    NewPicture->hide();
    // Only the navigation items are switched; cut, copy and paste stay enabled in both modes.
    for (QAction* a : {menuFolgender, menuVorhergehender, menuErster, menuLetzter, menuSuchen})
        a->setEnabled(true);
}

void BmEd::neuModus()
{
    m_modusBearbeiten = false;
    m_modusNeu = true;
    NewPicture->show();
    EditPicture->hide();
    // A move or a search would write what is typed for the new module over the current one.
    for (QAction* a : {menuFolgender, menuVorhergehender, menuErster, menuLetzter, menuSuchen})
        a->setEnabled(false);
}

void BmEd::bewegen(int wohin)
{
    // Any call that still arrives in new mode is ignored, so the typed new module is never written
    // over the current one.
    if (m_modusNeu)
        return;
    const int pos = BemerkPos(m_g);
    const int anzahl = BemerkAnzahl(m_g);
    // Bounds are checked before writing, so a refused move writes nothing: at position 3 of 3,
    // next only shows the message. First and last have no such check.
    if (wohin == 2 && pos >= anzahl) {
        msgBox(QStringLiteral("Letzter Datensatz!"), kTitel, MsgIcon::Warning);
        return;
    }
    if (wohin == 1 && pos <= 1) {
        msgBox(QStringLiteral("Erster Datensatz!"), kTitel, MsgIcon::Warning);
        return;
    }
    // A refused write keeps the editor on the same module with the typed text.
    if (!SchreibeBaustein())
        return;
    switch (wohin) {
    case 0:
        BemerkPos(m_g) = 1;
        break;
    case 1:
        // Previous from position 4 gives 3; next from 4 gives 5.
        BemerkPos(m_g) = qint16(BemerkPos(m_g) - 1);
        break;
    case 2:
        BemerkPos(m_g) = qint16(BemerkPos(m_g) + 1);
        break;
    default:
        // Last takes the count as it stands after the write.
        BemerkPos(m_g) = qint16(BemerkAnzahl(m_g));
        break;
    }
    // A changed key or group may have moved the module just written to either end of the
    // list: the editor then stays on it.
    if (BemerkAnzahl(m_g) > 0)
        BemerkPos(m_g) = qint16(std::clamp<int>(BemerkPos(m_g), 1, BemerkAnzahl(m_g)));
    ZeigeBaustein();
}

void BmEd::suchen()
{
    if (m_modusNeu)
        return;
    if (!SchreibeBaustein())
        return;
    // If the picker answers 1 (nothing chosen), this position is put back; any other answer keeps
    // BemerkPos as it stands after the picker.
    const qint16 vorher = BemerkPos(m_g);
    // An empty pickerOeffnen skips the picker and only redisplays the module.
    if (pickerOeffnen && pickerOeffnen(m_g, this) == 1)
        BemerkPos(m_g) = vorher;
    ZeigeBaustein();
}

void BmEd::neu()
{
    // The current module is written first; if that is refused, new mode is not entered.
    if (!SchreibeBaustein())
        return;
    neuModus();
    Txt_Bem_Schluessel->clear();
    Txt_Bem_Sortierung->clear();
    for (QPlainTextEdit* t : cFieldData)
        t->clear();
    // The key box is empty now, so an earlier report must not suppress the message for the next
    // key.
    m_schluesselGemeldet = false;
    Txt_Bem_Schluessel->setFocus();
}

bool BmEd::schluesselPruefen()
{
    // Only reports; abspeichern and the caller decide what follows.
    if (!SchluesselVorhanden(m_g, Txt_Bem_Schluessel->text()))
        return true;
    msgBox(QStringLiteral("Schluessel existiert schon!"), kTitel);
    return false;
}

void BmEd::abspeichern()
{
    // Saving applies only in new mode; in edit mode the boxes are written by moves and close.
    if (!m_modusNeu)
        return;
    // Refused when the key exists; the message was shown when the key box was left.
    if (SchluesselVorhanden(m_g, Txt_Bem_Schluessel->text())) {
        // Leaving the key box may already have shown this message; the flag is then reset so a
        // second click shows it again.
        if (!m_schluesselGemeldet)
            msgBox(QStringLiteral("Schluessel existiert schon!"), kTitel);
        m_schluesselGemeldet = false;
        Txt_Bem_Schluessel->setFocus();
        return;
    }
    const BemerkSatz s = ausBoxen(Txt_Bem_Schluessel, Txt_Bem_Sortierung, cFieldData);
    // If BausteinNeu fails, the editor stays in new mode with the typed text.
    if (!BausteinNeu(m_g, s))
        return;
    BausteinLesen(m_g, BemerkPos(m_g)); // the module as saved
    bearbeitenModus();
}

void BmEd::abbrechen()
{
    // Hidden first, so the key box losing focus during the close fails the isVisible test in
    // eventFilter. Nothing in the boxes is written here.
    hide();
    m_rueckgabe = 1;
    close();
}

void BmEd::loeschen()
{
    // The beep comes before the confirmation question.
    QApplication::beep();
    if (DatensatzLoeschenBestaetigt()) {
        // Deletes only at a valid position; otherwise a confirmation changes just the mode and
        // position.
        if (aktuellerBaustein())
            BausteinLoeschen(m_g, BemerkPos(m_g));
        bearbeitenModus();
        BemerkPos(m_g) = 1;
        // Shows the first module, or empty boxes when it cannot be read.
        ZeigeBaustein();
    }
    // Focus returns to male form 1 whether or not the deletion was confirmed.
    cFieldData[0]->setFocus();
}

void BmEd::schliessen()
{
    if (!SchreibeBaustein())
        return;
    // With modules but no valid position the close is refused; an empty library may close.
    if (BemerkAnzahl(m_g) > 0 && !aktuellerBaustein()) {
        msgBox(QStringLiteral("Kein Bemerkungssatz ausgewählt!"), kTitel);
        return;
    }
    close();
}

void BmEd::schliessenMitSichern()
{
    // Runs once, because one close can reach both closeEvent and reject; the orders are stored
    // only the first time.
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    BemerkOrdnungenSpeichern(m_g);
}

void BmEd::closeEvent(QCloseEvent* e)
{
    schliessenMitSichern();
    QDialog::closeEvent(e);
}

void BmEd::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return; // the editor has no cancel key: Esc would drop what is typed
    QDialog::keyPressEvent(e);
}

void BmEd::reject()
{
    // A reject from any source also stores the orders before the dialog ends.
    schliessenMitSichern();
    QDialog::reject();
}

void BmEd::trenndatei()
{
    // Cleared on each click so unbekannteWoerter reports only the latest collection.
    m_woerter.clear();
    // The words come from AktBemerk, the module as last read or saved, not from the text now in
    // the boxes.
    SammleUnbekannteWoerter(m_g.AktBemerk, [this](const QString& w) { return ImTrennWoerterbuch(m_g, w); },
                            m_woerter);
    if (trennEditor())
        trennEditor()(m_g, this, m_woerter);
}

void BmEd::bearbeitenMenue(int was)
{
    // Acts on the focused box; with any other widget focused nothing happens.
    QWidget* w = QApplication::focusWidget();
    QClipboard* cb = QApplication::clipboard();
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (was == 1) {
            // Paste inserts the clipboard text at the cursor, replacing a selection.
            le->insert(cb->text());
            return;
        }
        // Cut and copy clear the clipboard before setting the selection, so with nothing selected
        // the clipboard ends up empty.
        cb->clear();
        cb->setText(le->selectedText());
        if (was == 0)
            le->del();
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        // The copied cursor still edits the box's document, so removeSelectedText changes the box.
        QTextCursor c = te->textCursor();
        if (was == 1) {
            c.insertText(cb->text());
            return;
        }
        cb->clear();
        cb->setText(c.selectedText());
        if (was == 0)
            c.removeSelectedText();
    }
}

bool BmEd::eventFilter(QObject* o, QEvent* e)
{
    QWidget* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::ShortcutOverride) {
        // The menu's keys win over the text boxes' own (Ctrl+V moves to the previous module).
        auto* k = static_cast<QKeyEvent*>(e);
        // Compared as a whole key combination: only the eight menu keys are taken from the box,
        // all others reach it as usual.
        const QKeySequence seq(k->keyCombination());
        for (QAction* a : {menuAusschneiden, menuEinfuegen, menuKopieren, menuFolgender, menuVorhergehender,
                           menuErster, menuLetzter, menuSuchen}) {
            // Returning true keeps the box from claiming the key, so the window shortcut triggers
            // the menu item.
            if (a->shortcut() == seq)
                return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Return moves on; the forms get no line breaks.
            QWidget* reihe[6] = {Txt_Bem_Schluessel, Txt_Bem_Sortierung, cFieldData[0], cFieldData[1],
                                 cFieldData[2], cFieldData[3]};
            // From box i focus goes to box (i+1) mod 6: Return in female form 2 (i = 5) goes back
            // to the key box (0).
            for (int i = 0; i < 6; ++i) {
                if (reihe[i] == w) {
                    reihe[(i + 1) % 6]->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            // Return is swallowed in every watched box, so no line break is ever typed.
            return true;
        }
    }
    // Each time focus enters an empty female form 1, it is proposed from male form 1; an empty
    // proposal leaves it as is, and a box with text is never overwritten.
    if (e->type() == QEvent::FocusIn && w == cFieldData[1] && cFieldData[1]->toPlainText().isEmpty()) {
        const QString weiblich = MaennlichZuWeiblich(cFieldData[0]->toPlainText());
        if (!weiblich.isEmpty())
            cFieldData[1]->setPlainText(weiblich);
    }
    // Only in new mode and while shown is an existing key reported on leaving the key box.
    if (e->type() == QEvent::FocusOut && w == Txt_Bem_Schluessel && m_modusNeu && isVisible()) {
        if (!schluesselPruefen()) {
            m_schluesselGemeldet = true;
            // The refocus is queued so it runs after the focus change under way; the flag tells
            // abspeichern the message was already shown.
            QTimer::singleShot(0, Txt_Bem_Schluessel, [this] { Txt_Bem_Schluessel->setFocus(); });
        }
    }
    // Every event not returned above goes on to QDialog's filter.
    return QDialog::eventFilter(o, e);
}

} // namespace velto
