#pragma once
// The key-typing engine of the remark fields of every report-entry window: text-module keys
// typed after "#", their expansion on Return and on leaving the field, and the insertion of
// the modules chosen in the picker on F1.
//
// The engine knows no widget. Each event hands it the field's plain text (a paragraph break
// is one character) and the caret (the number of characters before it); it answers with a
// TastenAktion: whether the key reaches the field, which ranges of the text to replace, and
// where the caret goes. A window applies the replacements to its rich-text control range by
// range, from the last to the first, so the text and formatting around a key stay as they
// were; only the key itself becomes module text.
//
// One engine per remark field (or one per window, reset by fokusErhalten). What differs
// between the windows is a TastenmodusArt; the catalogue of a field is the window's own.
#include <QList>
#include <QString>
#include <functional>

namespace velto {

// Key codes of the key-down event, as the program numbers them.
enum TastenCode : int {
    TasteLinks = 37,
    TasteOben = 38,
    TasteUnten = 40,
    TasteEntf = 46,
    TasteF1 = 112
};

// Replace `laenge` characters from `start` (counted from 0 in the text as it was before the
// event) by `text`.
struct TextErsetzung {
    int start = 0;
    int laenge = 0;
    QString text;
    bool operator==(const TextErsetzung& o) const
    {
        return start == o.start && laenge == o.laenge && text == o.text;
    }
};

// What a remark field does with one event.
struct TastenAktion {
    // The key does not reach the field (it is "swallowed").
    bool verschlucken = false;
    // Ascending, non-overlapping ranges of the text before the event; apply the last first.
    QList<TextErsetzung> ersetzungen;
    // The caret after the replacements, -1 to leave it where the field puts it. A key that is
    // not swallowed acts at this caret.
    int caret = -1;
    // F1 outside key mode: the window sets the catalogue, opens the picker and, when it comes
    // back accepted, calls bausteineEinfuegen with the caret as it was now.
    bool bausteinwahl = false;
    // Something was expanded or removed: the window refreshes its space display.
    bool geaendert() const { return !ersetzungen.isEmpty(); }
};

// Expands a key sequence "#key#key#" (each key preceded by "#", a closing "#") into the
// module texts, each followed by one blank; `vorher` is the character in front of the
// sequence and comes back as the last character of the last text (ErsetzeBausteine).
using BausteinErsetzer = std::function<QString(const QString& folge, QString& vorher)>;

struct VlGlobal;
// The expansion through the data set's text-module library (ErsetzeBausteine): module texts in
// the form for the current pupil (AktSchueler), placeholders filled, unknown keys reported.
BausteinErsetzer BausteinErsetzerFuer(VlGlobal& g);

// What differs between the windows.
struct TastenmodusArt {
    // "(" may be typed into a key.
    bool klammerImSchluessel = false;
    // A character that a key cannot hold: true shows the message that names the character,
    // false the short key-mode warning.
    bool zeichenNennen = true;
};

class Tastenmodus {
public:
    explicit Tastenmodus(BausteinErsetzer ersetzer, TastenmodusArt art = {});

    // Bausteinmodus: a "#" was typed and its key is being entered.
    bool aktiv() const { return m_aktiv; }

    // A remark field received the focus: key mode ends.
    void fokusErhalten();

    // Key-down (after the window's clipboard keys): F1 and the arrow keys.
    TastenAktion tasteUnten(int tastenCode, const QString& text, int caret);

    // Key-press of one character: "\r" for Return, "\b" for Backspace.
    TastenAktion zeichen(QChar c, const QString& text, int caret);

    // The field loses the focus: the first key sequence of the field is expanded; letters end
    // a key here. Key mode stays as it is.
    TastenAktion fokusVerloren(const QString& text);

    // After the picker came back accepted: the modules of `bausteinEingabe` ("#key" per
    // chosen module) go in at the caret that F1 found, or behind the word it stood in.
    TastenAktion bausteineEinfuegen(const QString& text, int caret, const QString& bausteinEingabe);

    // Applies an action's replacements to a plain text (for tests and plain fields).
    static void anwenden(QString& text, const TastenAktion& aktion);

    // The short warning of key mode ("Sie haben die Taste # gedrückt. ...").
    static void WarneBausteinTaste();

private:
    int ankerPosition(const QString& text) const;
    TastenAktion ersetzeFolge(const QString& text, int start, int ende);
    bool schluesselZeichen(QChar c) const;

    BausteinErsetzer m_ersetzer;
    TastenmodusArt m_art;
    bool m_aktiv = false;
    int m_anker = -1; // where the "#" of the key being typed stands
};

// The remark clean-up (TextBereinigen) of `vorher + neu + nachher` as replacements that only
// delete characters, so the formatting of everything that stays is kept: the deletions
// inside `vorher` (positions from 0) and `nachher` (positions from `nachherStart` of the
// original text), and the cleaned `neu`, which replaces `ersetzLaenge` characters at
// `vorher.size()`. `caret` comes back as the position right behind the cleaned `neu`.
QList<TextErsetzung> BereinigungsErsetzungen(const QString& vorher, const QString& neu, int ersetzLaenge,
                                             const QString& nachher, int& caret);

} // namespace velto
