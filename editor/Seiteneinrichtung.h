#pragma once
// Page setup of the editor window: the dialog unit, the conversions between dialog text
// and twips, the paper sizes and the model behind the dialog "Seite einrichten".
//
// The dialog unit MassEinheit (editor/EditorZustand.h) is 1 inch or 2 centimetres; the editor window sets
// 2 when it loads. 1440 twips make an inch, 567 a centimetre.
#include "platform/richtext/Document.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace velto {

inline constexpr qint16 EinheitZoll = 1;
inline constexpr qint16 EinheitCm = 2;

// The margins of a new document in the editor window: those of a German report card page,
// 2.5 cm on every side.
inline constexpr qint32 NeuerSeitenrand = 1417;

// The messages shown when a conversion meets a unit that is neither; the dialog then does
// not open (or does not write) instead of ending the program.
inline const QString DlgString2TwipsFehler = QStringLiteral("Internal Error in DlgString2Twips()");
inline const QString Twips2DlgStringFehler = QStringLiteral("Internal Error in Twips2DlgString()");

// The number in a dialog text. The first comma of the text becomes a point, in the caller's
// text itself; then the leading number is read with the point as decimal separator: blanks,
// tabs and line feeds are skipped, an optional sign, digits, one point, an exponent; the
// first character that cannot continue the number ends it; no number gives 0.
double WertMitKomma(QString& text);

// A dialog text as twips, rounded to the nearest integer (halves to the even neighbour) and
// held within 32 bits. The caller's text stays unchanged. nullopt for an unknown unit.
std::optional<qint32> DlgString2Twips(const QString& text, qint16 einheit);

// Twips as dialog text: at least one integer digit, no thousands separator, exactly two
// decimals, the German decimal comma ("21,00"). nullopt for an unknown unit.
std::optional<QString> Twips2DlgString(double twips, qint16 einheit);

// The unit label beside each field: "inch" for unit 1, "cm" otherwise.
QString EinheitText(qint16 einheit);

// --- Paper sizes ---

struct Papierformat {
    QString name;
    int breite = 0; // twips, portrait
    int hoehe = 0;
};

// "A4", "A5", "B5", "Letter", "Legal"; the list's sixth entry is "User Defined".
const std::array<Papierformat, 5>& Papierformate();
inline constexpr int PapierBenutzerdefiniert = 5;
// The six entries of the paper list, in list order.
QStringList PapierListe();
// The list index of the first standard size within 9 twips of width and height (portrait
// only); 5 ("User Defined") when none fits or a value is beyond the 16-bit range.
int ErkennePapierformat(qint64 breite, qint64 hoehe);

// --- The six values ---

struct Seitenmasse {
    qint32 breite = 0;
    qint32 hoehe = 0;
    qint32 links = 0;
    qint32 oben = 0;
    qint32 rechts = 0;
    qint32 unten = 0;
    bool operator==(const Seitenmasse&) const = default;
};

// Whether the values make a page: each margin above 0 and at most its page dimension (each
// compared alone), width and height above 0 and at most 32767 twips. A landscape page
// (A4 landscape is 16837 twips wide) passes.
bool PruefeSeitenmasse(const Seitenmasse& m);

// The dialog without its widgets. Fields are numbered in the order the dialog fills them.
class SeiteEinrichtenModell {
public:
    enum Feld { Links, Oben, Rechts, Unten, Breite, Hoehe, FeldAnzahl };

    explicit SeiteEinrichtenModell(qint16 einheit);

    // Whether the unit is one the conversions know; when not, fehler() is the message to
    // show and the dialog does not open.
    bool einheitGueltig() const;
    QString fehler() const;
    QString einheitText() const { return EinheitText(m_einheit); }

    // Fills the fields from the page and selects the paper size that fits (a page within
    // 9 twips of a standard size keeps its own values until a size field is left).
    void oeffnen(const Seitenmasse& seite);

    QString text(Feld f) const { return m_texte[f]; }
    // A text typed by the user.
    void setText(Feld f, const QString& text);
    int papier() const { return m_papier; }
    // A paper size chosen from the list: width and height receive its size ("User Defined"
    // changes nothing).
    void waehlePapier(int index);
    // Width or height left: selects the fitting list entry, which rewrites both size fields
    // with the entry's exact size.
    void erkennePapier();

    // "Ok" is enabled exactly while this holds.
    bool okMoeglich() const;
    // The values "Ok" writes. A field whose text is still the one the program put there
    // stands for the exact twips it came from, so "Ok" on an unchanged page changes nothing.
    Seitenmasse ergebnis() const;

private:
    qint32 twips(Feld f) const;
    void setzeTwips(Feld f, qint32 twips);

    qint16 m_einheit;
    std::array<QString, FeldAnzahl> m_texte;
    // What the program last wrote into each field: its text and the twips it came from.
    std::array<QString, FeldAnzahl> m_gesetztText;
    std::array<qint32, FeldAnzahl> m_gesetztTwips{};
    int m_papier = PapierBenutzerdefiniert;
};

} // namespace velto
