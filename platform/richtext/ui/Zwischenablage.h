#pragma once
// Plain-text cut, copy and paste for remark fields and text boxes, the key tests behind them,
// and the captions of the undo and redo menu entries.
//
// The clipboard actions act on a rich-text control or a text box (QLineEdit, QTextEdit,
// QPlainTextEdit) and leave any other widget alone. Only plain text travels, so formatting
// never comes in from the clipboard this way.
#include <QString>

class QWidget;

namespace velto {

namespace richtext {
class TextControl;
}

// Empties the clipboard, then puts the selected text on it as plain text (an empty text when
// nothing is selected; from a rich-text control without optional hyphens).
void CopySelection(QWidget* control);
// CopySelection, then deletes the selection; a locked rich-text control (Sperre) is left alone.
void CutSelection(QWidget* control);
// Replaces the selection with the clipboard's plain text, in the formatting of the place it
// goes to. A text box always takes it (a clipboard without text deletes its selection); a
// rich-text control only while the clipboard holds text and it is not locked.
void PasteText(QWidget* control);

// shift: bits 1 Shift, 2 Ctrl, 4 Alt; key codes as the key-down event gives them.
bool IsKeyWithShift(int shift, int keyCode, int mask, int key);
bool IsCutKey(int shift, int keyCode);   // Ctrl+X, Shift+Del
bool IsCopyKey(int shift, int keyCode);  // Ctrl+C, Ctrl+Ins
bool IsPasteKey(int shift, int keyCode); // Ctrl+V, Shift+Ins
// Cut, copy or paste for the first of these keys that matches; the key code then becomes 0,
// so the control does nothing more with the key.
void HandleClipboardKeys(richtext::TextControl& control, int& keyCode, int shift);

// Captions for the codes of UndoArt and RedoArt; empty for a code not in the table.
QString UndoText(int code);
QString RedoText(int code);

} // namespace velto
