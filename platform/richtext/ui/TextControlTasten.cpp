/*
 * Turns the control's key, input-method, mouse, drag-and-drop and focus events into caret moves,
 * selections and edits. A key press goes through keyPressEvent. A key that virtualKey gives a code
 * is first reported through TasteGedrueckt. Then befehlsTaste handles commands, bewegungsTaste
 * handles caret and editing keys, and zeichenTaste handles typed text; each one stops the chain by
 * returning true or accepting the event. event() routes Tab itself and accepts ShortcutOverride
 * for editing keys, so those arrive here as key presses. A left press starts a drag selection,
 * kept in ziehen_, that mouse moves extend until release or focus loss.
 */
#include "platform/richtext/ui/TextControl.h"

#include "platform/richtext/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

// Keyboard, mouse and focus.

namespace velto::richtext {

// Maps a Qt key to the integer code that goes out with TasteGedrueckt. Digits and letters map to
// their ASCII characters, F1 to F24 map to consecutive codes from 112, and each listed key maps to
// a fixed code. Any other key gives 0, which keyPressEvent takes as no code. Example: Qt::Key_C
// gives 'A' + 2, which is 'C'.
int virtualKey(int k)
{
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return taste::Back;
    case Qt::Key_Tab:
    // Backtab reports the same code as Tab; the Shift that produced it travels separately in
    // shiftState.
    case Qt::Key_Backtab:
        return taste::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return taste::Return;
    case Qt::Key_Shift:
        return taste::Shift;
    case Qt::Key_Control:
        return taste::Control;
    case Qt::Key_Alt:
        return taste::Alt;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return taste::Escape;
    case Qt::Key_Space:
        return taste::Space;
    case Qt::Key_PageUp:
        return taste::PageUp;
    case Qt::Key_PageDown:
        return taste::PageDown;
    case Qt::Key_End:
        return taste::End;
    case Qt::Key_Home:
        return taste::Home;
    case Qt::Key_Left:
        return taste::Left;
    case Qt::Key_Up:
        return taste::Up;
    case Qt::Key_Right:
        return taste::Right;
    case Qt::Key_Down:
        return taste::Down;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return taste::Insert;
    case Qt::Key_Delete:
        return taste::Delete;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_NumberSign:
        return 191;
    default:
        return 0;
    }
}

// Folds Qt's modifier flags into the umschalt bit set that goes with TasteGedrueckt. Any other
// modifier is dropped, and no modifier gives 0.
int shiftState(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= umschalt::Shift;
    if (m & Qt::ControlModifier)
        s |= umschalt::Ctrl;
    if (m & Qt::AltModifier)
        s |= umschalt::Alt;
    return s;
}

// ---------------------------------------------------------------- keyboard

namespace {

// Ctrl+Y redoes on every platform, as in the word processors teachers know, also where the
// platform's own redo key is another.
bool istRedoY(const QKeyEvent* k)
{
    // Only Ctrl alone with Y counts; Ctrl+Shift+Y and Ctrl+Alt+Y fall through to other handling.
    return k->key() == Qt::Key_Y
        && (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

} // namespace

void TextControl::bewege(QTextCursor::MoveOperation op, bool erweitern, int n)
{
    QTextCursor c = cursor_;
    if (!erweitern && c.hasSelection() && (op == QTextCursor::Left || op == QTextCursor::Right)) {
        const int ziel = op == QTextCursor::Left ? c.selectionStart() : c.selectionEnd();
        c.setPosition(ziel);
    } else {
        c.movePosition(op, erweitern ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, n);
    }
    // The move is made on a copy and stored once. Like blaettern, every move also drops the
    // pending typing format and the current field before auswahlGeaendert reports the new
    // selection.
    cursor_ = c;
    tippFormat_.reset();
    feldAktuell_ = 0;
    verlauf_.unterbrechen();
    auswahlGeaendert(true);
}

bool TextControl::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab types a tab character as in every word processor; Ctrl+Tab moves on. A form's
        // field leaves Tab to the window, which moves the focus.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)
            && !tabWechseltFeld_) {
            keyPressEvent(k);
            return true;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting the override makes Qt deliver these keys to this control as a KeyPress instead
        // of firing a shortcut bound to them. Printable text counts only without Ctrl or Alt, so
        // Ctrl+letter shortcuts still reach the window.
        if (k == QKeySequence::Copy || k == QKeySequence::Cut || k == QKeySequence::Paste
            || k == QKeySequence::Undo || k == QKeySequence::Redo || istRedoY(k) || k == QKeySequence::SelectAll
            || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Home
            || k->key() == Qt::Key_End || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right
            || (!k->text().isEmpty() && k->text().at(0).isPrint()
                && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TextControl::focusNextPrevChild(bool next)
{
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TextControl::keyPressEvent(QKeyEvent* e)
{
    // A key with a code is offered through TasteGedrueckt first; if code reads 0 after the signal,
    // the key counts as taken and is accepted with no further handling. Otherwise commands, then
    // movement and editing keys, then typed characters are tried in that order.
    const int vk = virtualKey(e->key());
    if (vk) {
        int code = vk;
        emit TasteGedrueckt(code, shiftState(e->modifiers()));
        if (code == 0) {
            e->accept();
            return;
        }
    }
    if (befehlsTaste(e) || bewegungsTaste(e))
        return;
    zeichenTaste(e);
}

// The clipboard, undo and selection shortcuts and Ctrl+B, I and U; false for other keys.
bool TextControl::befehlsTaste(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool ctrl = m & Qt::ControlModifier;
    if (e == QKeySequence::Copy) {
        Clip(clip::Kopieren);
        return true;
    }
    // While sperre_ is set, cut, paste, undo and redo are swallowed: they do nothing, yet never
    // fall through to typing. Copy and select-all still work.
    if (e == QKeySequence::Cut) {
        if (!sperre_)
            Clip(clip::Ausschneiden);
        return true;
    }
    if (e == QKeySequence::Paste) {
        if (!sperre_)
            Clip(clip::Einfuegen);
        return true;
    }
    if (e == QKeySequence::Undo) {
        if (!sperre_)
            Undo();
        return true;
    }
    if (e == QKeySequence::Redo || istRedoY(e)) {
        if (!sperre_)
            Redo();
        return true;
    }
    if (e == QKeySequence::SelectAll) {
        setzeCursor(0, flow_->length());
        return true;
    }
    // Requires Ctrl without Alt, so AltGr combinations that arrive as Ctrl+Alt still type their
    // character.
    if (ctrl && !(m & Qt::AltModifier) && (e->key() == Qt::Key_B || e->key() == Qt::Key_I || e->key() == Qt::Key_U)) {
        if (sperre_)
            return true;
        // Toggles against the current character format. An attribute that is present and true
        // turns off; an absent or false one turns on. Only the toggled attribute is filled in a.
        const CharAttributes jetzt = zeichenFormatLesen();
        CharAttributes a;
        if (e->key() == Qt::Key_B)
            a.bold = !(jetzt.bold && *jetzt.bold);
        else if (e->key() == Qt::Key_I)
            a.italic = !(jetzt.italic && *jetzt.italic);
        else
            a.underline = !(jetzt.underline && *jetzt.underline);
        wendeZeichenAn(a, true);
        return true;
    }
    return false;
}

// The keys that move the caret, delete, break lines and type tabs; false for other keys.
bool TextControl::bewegungsTaste(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool shift = m & Qt::ShiftModifier;
    const bool ctrl = m & Qt::ControlModifier;
    // Ctrl turns Left and Right into word steps and Home and End into the flow's start and end.
    // Shift extends the selection in every move.
    switch (e->key()) {
    case Qt::Key_Left:
        bewege(ctrl ? QTextCursor::WordLeft : QTextCursor::Left, shift);
        return true;
    case Qt::Key_Right:
        bewege(ctrl ? QTextCursor::WordRight : QTextCursor::Right, shift);
        return true;
    case Qt::Key_Up:
        bewege(QTextCursor::Up, shift);
        return true;
    case Qt::Key_Down:
        bewege(QTextCursor::Down, shift);
        return true;
    case Qt::Key_Home:
        bewege(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, shift);
        return true;
    case Qt::Key_End:
        bewege(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, shift);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        blaettern(e->key() == Qt::Key_PageUp, shift);
        return true;
    case Qt::Key_Backspace: {
        // Backspace, Return and Tab are offered through ZeichenGedrueckt with the codes 8, 13 and
        // 9. If code reads 0 afterwards, the key is dropped but still reported as handled.
        int code = 8;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return true;
        loescheZeichen(false, ctrl);
        return true;
    }
    case Qt::Key_Delete:
        loescheZeichen(true, ctrl);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        int code = 13;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return true;
        // Shift+Return inserts the LineBreakPlain character instead of the paragraph break "\n".
        tippe(shift ? QString(QChar(LineBreakPlain)) : QStringLiteral("\n"));
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (ctrl) {
            // Ctrl+Tab moves the focus forward, and Ctrl+Shift+Tab or Backtab moves it backward.
            // The base class is called directly, bypassing this class's own override.
            QAbstractScrollArea::focusNextPrevChild(!shift && e->key() != Qt::Key_Backtab);
            return true;
        }
        int code = 9;
        emit ZeichenGedrueckt(code);
        if (code == 0)
            return true;
        // If code holds a value other than 9 after the signal, that character is typed in place of
        // the tab.
        tippe(QString(QChar(code == 9 ? u'\t' : char16_t(code))));
        return true;
    }
    default:
        return false;
    }
}

// Page up or down: the caret a screen's height above or below, in the same column.
void TextControl::blaettern(bool hoch, bool erweitern)
{
    // Works in layout units: the viewport height divided by skala() is one screen in twips. For
    // example, 600 px at scale 0.5 is 1200 twips. The hit test runs that far from the caret's
    // centre, at the caret's x.
    const QRectF c = caretTwips(cursor_.position());
    const double seite = viewport()->height() / skala();
    const double y = c.center().y() + (hoch ? -seite : seite);
    QTextDocument* qd = flow_->qt();
    int pos = qd->documentLayout()->hitTest(QPointF(c.x(), y), Qt::FuzzyHit);
    // A miss beyond either end lands on the start or the end of the flow.
    if (pos < 0)
        pos = hoch ? 0 : flow_->length();
    QTextCursor n = cursor_;
    n.setPosition(pos, erweitern ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    cursor_ = n;
    tippFormat_.reset();
    feldAktuell_ = 0;
    verlauf_.unterbrechen();
    auswahlGeaendert(true);
}

// Typed characters, each offered to the window first; a key that types nothing goes on.
void TextControl::zeichenTaste(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool ctrl = m & Qt::ControlModifier;
    const QString t = e->text();
    const bool befehl = ctrl && !(m & Qt::AltModifier); // AltGr arrives as Ctrl+Alt on some systems
    if (!t.isEmpty() && !befehl) {
        QString eingabe;
        bool zeichen = false;
        // Each printable character and each tab passes through ZeichenGedrueckt. Afterwards, a
        // code in 1..0xFFFF is inserted in the character's place, while 0 or a larger value drops
        // it. Everything gathered is then typed in one tippe call.
        for (QChar c : t) {
            if (!c.isPrint() && c != u'\t')
                continue;
            zeichen = true;
            int code = c.unicode();
            emit ZeichenGedrueckt(code);
            if (code > 0 && code <= 0xFFFF)
                eingabe.append(QChar(char16_t(code)));
        }
        if (!eingabe.isEmpty())
            tippe(eingabe);
        // A key that types nothing (Escape brings "\x1b") goes on to the window, which closes
        // on Escape as it does with its close box.
        if (zeichen) {
            e->accept();
            return;
        }
    }
    // Ctrl shortcuts not handled above and keys without printable text are ignored, so they
    // propagate to the parent.
    e->ignore();
}

void TextControl::inputMethodEvent(QInputMethodEvent* e)
{
    // Only the committed string is typed; a composition still in progress is not shown.
    if (!e->commitString().isEmpty())
        tippe(e->commitString());
    e->accept();
}

QVariant TextControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // In viewport pixels, so the input method can place its window next to the caret.
        return caretRect();
    case Qt::ImCursorPosition:
        // Relative to the caret's block, matching ImSurroundingText, which gives only that block's
        // text.
        return cursor_.position() - cursor_.block().position();
    case Qt::ImSurroundingText:
        return cursor_.block().text();
    case Qt::ImEnabled:
        return true;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------- mouse

void TextControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int pos = positionAt(e->position().toPoint());
    // Shift+click keeps the current anchor and extends the selection to the click; a plain click
    // collapses the selection there.
    const int anker = (e->modifiers() & Qt::ShiftModifier) ? cursor_.anchor() : pos;
    setzeCursor(anker, pos);
    feldAktuell_ = 0;
    // ziehen_ lets mouseMoveEvent extend the selection until the left button is released or focus
    // leaves.
    ziehen_ = true;
}

void TextControl::mouseMoveEvent(QMouseEvent* e)
{
    if (!ziehen_)
        return;
    const int pos = positionAt(e->position().toPoint());
    // Only a changed position updates the selection and scrolls, so motion within one character
    // does nothing.
    if (pos != cursor_.position()) {
        setzeCursor(cursor_.anchor(), pos);
        sichtbarMachen();
    }
}

bool TextControl::nimmtAbgelegtes(const QMimeData* daten) const
{
    // Accepts plain text or RTF data, and nothing while sperre_ is set. dragEnter, dragMove and
    // drop all ask this, so a drag refused here is never dropped.
    return !sperre_ && daten && (daten->hasText() || daten->hasFormat(QStringLiteral("text/rtf")));
}

void TextControl::dragEnterEvent(QDragEnterEvent* e)
{
    if (nimmtAbgelegtes(e->mimeData()))
        e->acceptProposedAction();
}

void TextControl::dragMoveEvent(QDragMoveEvent* e)
{
    if (nimmtAbgelegtes(e->mimeData()))
        e->acceptProposedAction();
}

void TextControl::dropEvent(QDropEvent* e)
{
    if (!nimmtAbgelegtes(e->mimeData()))
        return;
    setFocus(Qt::MouseFocusReason);
    const int pos = positionAt(e->position().toPoint());
    // The drop point becomes a collapsed caret, clearing any selection before fuegeEin runs.
    setzeCursor(pos, pos);
    // A drop refused (too long) is no move: the program it came from keeps its text.
    if (!fuegeEin(e->mimeData())) {
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TextControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        ziehen_ = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void TextControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A separate cursor finds the word under the click, so cursor_ changes only through
    // setzeCursor.
    QTextCursor c(flow_->qt());
    c.setPosition(positionAt(e->position().toPoint()));
    c.select(QTextCursor::WordUnderCursor);
    setzeCursor(c.anchor(), c.position());
}

// ---------------------------------------------------------------- focus

void TextControl::focusInEvent(QFocusEvent* e)
{
    fokusGrund_ = e->reason();
    QAbstractScrollArea::focusInEvent(e);
    // Each bar that exists is handed this control through verbinde when it gains focus.
    if (buttonBar_)
        buttonBar_->verbinde(this);
    if (ruler_)
        ruler_->verbinde(this);
    if (statusBar_)
        statusBar_->verbinde(this);
    // Repaints so the caret appears, and so does the selection when auswahlVerbergen_ hides it
    // without focus.
    viewport()->update();
    emit FokusErhalten();
}

void TextControl::focusOutEvent(QFocusEvent* e)
{
    fokusGrund_ = e->reason();
    QAbstractScrollArea::focusOutEvent(e);
    // Ends any drag when focus leaves, so a release outside the control cannot leave ziehen_ set.
    ziehen_ = false;
    viewport()->update();
    emit FokusVerloren();
}

} // namespace velto::richtext
