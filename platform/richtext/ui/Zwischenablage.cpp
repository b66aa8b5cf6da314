/*
 * Carries plain text between the system clipboard and a rich-text control or Qt text box, maps key
 * codes to cut, copy and paste, and looks up undo and redo captions by code. Key handling reaches
 * the clipboard actions through HandleClipboardKeys, and CutSelection copies through CopySelection
 * before it deletes. PasteText reads the clipboard through ablageText, which falls back to RTF
 * read by a throwaway TextControl. UndoText and RedoText share one static table searched by code.
 */
#include "platform/richtext/ui/Zwischenablage.h"

#include "platform/richtext/ui/TextControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velto {

namespace {

// Callers check the result for null before they use it.
QClipboard* ablage()
{
    return QGuiApplication::clipboard();
}

// The clipboard's text; where it holds RTF only (a word processor's copy without its plain
// text), the text of that RTF, read as the control reads RTF. Empty when neither is there or
// the RTF cannot be read.
QString ablageText(const QMimeData* m)
{
    // A null clipboard (passed on by PasteText) reads as no text.
    if (!m)
        return QString();
    // Plain text wins even when RTF is offered too, so RTF is parsed only when it is the sole
    // content.
    if (m->hasText())
        return m->text();
    // The two MIME names are tried in order; the first one whose data loads gives the text.
    for (const QString& format : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
        if (!m->hasFormat(format))
            continue;
        const QByteArray rtf = m->data(format);
        // Trimming first lets leading whitespace or line breaks before the RTF header pass; data
        // without that header is skipped without being parsed.
        if (!rtf.trimmed().startsWith("{\\rtf"))
            continue;
        // The throwaway control parses the RTF the same way the visible control would, and its
        // plain text is all that is kept.
        richtext::TextControl leser;
        if (leser.DatenLaden(rtf))
            return leser.text();
    }
    return QString();
}

} // namespace

void CopySelection(QWidget* control)
{
    QString text;
    // The rich-text control is tested first, since its own selection text drops optional hyphens.
    if (auto* rt = qobject_cast<richtext::TextControl*>(control))
        text = rt->SelKlartext();
    else if (auto* le = qobject_cast<QLineEdit*>(control))
        text = le->selectedText();
    else if (auto* te = qobject_cast<QTextEdit*>(control))
        text = te->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(control))
        text = pe->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    else
        return;
    // The text is collected before the clipboard is fetched, so with no clipboard the call does
    // nothing at all.
    QClipboard* cb = ablage();
    if (!cb)
        return;
    cb->clear();
    cb->setText(text);
}

void CutSelection(QWidget* control)
{
    if (auto* rt = qobject_cast<richtext::TextControl*>(control)) {
        // A locked field gives nothing away and keeps its text, as its own Ctrl+X does.
        if (rt->Sperre())
            return;
        CopySelection(control);
        rt->setSelText(QString());
    } else if (auto* le = qobject_cast<QLineEdit*>(control)) {
        CopySelection(control);
        le->del();
    } else if (auto* te = qobject_cast<QTextEdit*>(control)) {
        CopySelection(control);
        // textCursor() hands out a cursor on the widget's document, so removing through it edits
        // the widget.
        te->textCursor().removeSelectedText();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) {
        CopySelection(control);
        pe->textCursor().removeSelectedText();
    }
}

void PasteText(QWidget* control)
{
    QClipboard* cb = ablage();
    const QString text = ablageText(cb ? cb->mimeData() : nullptr);
    const bool hatText = !text.isEmpty();
    if (auto* rt = qobject_cast<richtext::TextControl*>(control)) {
        // The text takes the formatting of the place it goes to; a spacing below single
        // there, which would squeeze the pasted lines into each other, becomes single.
        if (hatText && !rt->Sperre()) {
            rt->setSelText(text);
            const int abstand = rt->LineSpacing();
            // A spacing of 80 becomes 100 after pasting; 0 or 150 stays as it is.
            if (abstand > 0 && abstand < 100)
                rt->setLineSpacing(100);
        }
    } else if (auto* le = qobject_cast<QLineEdit*>(control)) {
        if (text.isEmpty())
            le->del();
        else
            le->insert(text);
    } else if (auto* te = qobject_cast<QTextEdit*>(control)) {
        te->textCursor().insertText(text);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(control)) {
        pe->textCursor().insertText(text);
    }
}

bool IsKeyWithShift(int shift, int keyCode, int mask, int key)
{
    // Any bit of mask is enough and other modifier bits are ignored, so shift 3 with mask 2 still
    // matches.
    return (shift & mask) > 0 && keyCode == key;
}

bool IsCutKey(int shift, int keyCode)
{
    // Besides its letter key, each action also matches 45 or 46 paired with the other modifier
    // bit, as the header lists.
    return IsKeyWithShift(shift, keyCode, 2, 88) || IsKeyWithShift(shift, keyCode, 1, 46);
}

bool IsCopyKey(int shift, int keyCode)
{
    return IsKeyWithShift(shift, keyCode, 2, 67) || IsKeyWithShift(shift, keyCode, 2, 45);
}

bool IsPasteKey(int shift, int keyCode)
{
    return IsKeyWithShift(shift, keyCode, 2, 86) || IsKeyWithShift(shift, keyCode, 1, 45);
}

void HandleClipboardKeys(richtext::TextControl& control, int& keyCode, int shift)
{
    // The order settles overlaps: with shift 3 and key 45, the copy test matches first, so the key
    // copies rather than pastes.
    if (IsCutKey(shift, keyCode)) {
        CutSelection(&control);
        // Zeroing the key code through the reference tells the caller that the key has been used
        // up.
        keyCode = 0;
    } else if (IsCopyKey(shift, keyCode)) {
        CopySelection(&control);
        keyCode = 0;
    } else if (IsPasteKey(shift, keyCode)) {
        PasteText(&control);
        keyCode = 0;
    }
}

namespace {

// One table row per code: its undo and its redo caption, where an empty string means that side has
// no caption.
struct Beschriftung {
    int code;
    const char16_t* undo;
    const char16_t* redo;
};

// The captions as the menus show them (typing errors included, as users know them).
constexpr Beschriftung kBeschriftungen[] = {
    {0, u"Rückgängig: nicht möglich", u"Wiederholen: nicht möglich"},
    {1, u"Rückgängig: Einfügen Text", u""},
    {2, u"Rückgängig: Löschen Text", u""},
    {3, u"Rückgängig: Formatieren Text", u""},
    {10, u"", u"Wiederholen: Einfügen Text"},
    {11, u"", u"Wiederholen: Löschen Text"},
    {12, u"", u"Wiederholen: Formatieren Text"},
    {15, u"Rückgängig: Einfügen Stil", u"Wiederholen: Einfügen Stil"},
    {16, u"Rückgängig: Löschen Stil", u"Wiederholen: Löschen Stil"},
    {17, u"Rückgängig: Stil Eigenschaften", u"Wiederholen: Stil Eigenschaften"},
    {18, u"Rückgängig: Stil", u"Wiederholen: Stil"},
    {19, u"Rückgängig: Einfügen Grafik", u"Wiederholen: Einfügen Grafik"},
    {20, u"Rückgängig: Löschen Grafik", u"Wiederholen: Löschen Grafik"},
    {21, u"Rückgängig: Grafik Eigenschaften", u"Wiederholen: Grafik Eigenschaften"},
    {22, u"Rückgängig: Tabellen Eigenschaften", u"Wiederholen: Tabellen Eigenschaften"},
    {23, u"Rückgängig: Einfügen Tabelle", u"Wiederholen: Einfügen Tabelle"},
    {24, u"Rückgängig: Löschen Tabellenspalte", u"Wiederholen: Löschen Tabellenspalte"},
    {25, u"Rückgängig: Einfügen Tabellenspalte", u"Wiederholen: Einfügen Tabellenspalte"},
    {26, u"Rückgängig: Löschen Tabellenzeile", u"Wiederholen: Löschen Tabellenzeile"},
    {27, u"Rückgängig: Einfügen Tabellenzeile", u"Wiederholen: Einfügen Tabellenzeile"},
    {28, u"Rückgängig: Schriftzeichen fomatieren", u"Wiederholen: Schriftzeichen formatieren"},
    {29, u"Rückgängig: Absatz formatieren", u"Wiederholen: Absatz formatieren"},
    {30, u"Rückgängig: Aufzählung und Nummerierung", u"Wiederholen: Aufzählung und Nummerierung"},
    {31, u"Rückgängig: Textfeld Eigenschaften", u"Wiederholen: Textfeld Eigenschaften"},
    {32, u"Rückgängig: Einfügen Textfeld", u"Wiederholen: Einfügen Textfeld"},
    {33, u"Rückgängig: Löschen Textfeld", u"Wiederholen: Löschen Textfeld"},
    {34, u"Rückgängig: Ersetzen", u"Wiederholen: Ersetzen"},
};

const Beschriftung* finde(int code)
{
    // This is a linear search over the small static table; the first row with the code wins.
    for (const Beschriftung& b : kBeschriftungen) {
        if (b.code == code)
            return &b;
    }
    return nullptr;
}

} // namespace

QString UndoText(int code)
{
    const Beschriftung* b = finde(code);
    // An unknown code yields a null QString, whereas a known code with an empty column
    // (UndoText(10)) yields an empty one; both are isEmpty().
    return b ? QString::fromUtf16(b->undo) : QString();
}

QString RedoText(int code)
{
    const Beschriftung* b = finde(code);
    // In the same way, RedoText(1) gives an empty string because row 1 has no redo caption.
    return b ? QString::fromUtf16(b->redo) : QString();
}

} // namespace velto
