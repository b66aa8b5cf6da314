#pragma once
// The compulsory-elective rows of the report data (ZEUGNISDATEN positions 35-50): four rows of
// a three-character subject code and one grade character. The fourth row's code lies on
// positions 47-49, whose second and third characters (48, 49) belong to the dyslexia and
// reading-weakness flags: "1" set, "0" or blank not. A flag byte is never lost: a code longer
// than the one character before the flags cannot live in the row; where the fourth row is a
// branch subject (the Mittelschule and the special school), the pupil's course field
// WAHLPFLICHTF4 holds it whole, and the row holds its first character beside the flags.
//
// The one reading of the rows is here, for the record layer, the entry window, the card and
// its checks alike:
//  - the row's own code is its first character and the characters on the flag bytes that are
//    no flag value (an imported record may hold a code whole there);
//  - the course field is the subject wherever the row's first character begins it, whatever
//    the flag bytes hold: a flag value ("0", "1", blank, a control character) or the course
//    field's own character at that place;
//  - where the row holds no code, the course field names the branch (unless another row holds
//    that subject);
//  - a blank course field never disagrees; a row code or course field the subject file does
//    not know gives way to the other; only two codes the subject file knows, beside a grade,
//    disagree, and the user settles them in the entry window.
// Control characters in the stored bytes (a new pupil's NUL preset) read as blanks.
#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace velto {

struct VlGlobal;
struct SchuelerSatz;
struct ZTeil;

// The compulsory-elective rows the report data hold.
inline constexpr int WpflZeilenHoechstens = 4;

// One row as a person sees it: code and grade trimmed.
struct WpflZeile {
    QString code;
    QString note;
    bool operator==(const WpflZeile&) const = default;
};

// A flag's value ("0" or "1"): never a character of the fourth row's code.
bool IstKennzeichenwert(QChar c);
// What a flag byte holds when it holds no character of a code: a flag's value, a blank (read
// as "0") or a control character (read as a blank).
bool IstKennzeichenbyte(QChar c);

// What reads the fourth row besides its bytes: the course field that names it (empty where
// none does, WpflKursfeld) and whether the subject file knows a code. Without the subject
// file every code counts as known, so that two codes disagree rather than one being dropped.
struct WpflKurs {
    QString feld;
    std::function<bool(const QString&)> bekannt;
    WpflKurs() = default;
    WpflKurs(QString f, std::function<bool(const QString&)> b = {}) : feld(std::move(f)), bekannt(std::move(b)) {}
    bool kennt(const QString& code) const { return !bekannt || bekannt(code); }
};

// The fourth row beside the course field.
struct WpflViertes {
    QString zeilencode;    // the row's own code: its first character and the code characters on the flag bytes
    QString note;          // the row's grade character, trimmed
    QString kursfeld;      // the course field where it names the branch, trimmed; else empty
    bool gekuerzt = false; // flag bytes follow the row's code: a longer code may have stood there
    QString code;          // the subject the row stands for (what the window shows, the card prints)
    bool ausKursfeld = false; // that subject is the course field's, not the row's own code
    bool benotet = false;  // the grade counts (a grade 1-9 or a mark such as "k")
    // The row holds a graded subject and the course field names another, both known to the
    // subject file: the program cannot tell which one the card is to print.
    bool strittig = false;
    WpflZeile zeile() const { return {code, note}; }
};

// The one reading of the fourth row: `sechzehn` the 16 characters of the report data, `kurs`
// what names the row besides (render::ViertesKurs gives it for the current pupil).
WpflViertes WpflViertesGelesen(const QString& sechzehn, const WpflKurs& kurs);

// The course field that names the current pupil's fourth row: WAHLPFLICHTF4 at a Mittelschule
// ("VS") or special school ("SVS"), whose rows are the pupil's branch subjects; empty
// elsewhere.
QString WpflKursfeld(const VlGlobal& g);
// Whether the course field WAHLPFLICHTF4 names the fourth row at a school of type `schulart`
// (compared trimmed): the Mittelschule and the special school.
bool WpflKursfeldNenntViertes(const QString& schulart);

// Row r (0-3) as a person reads it; the fourth row as WpflViertesGelesen reads it.
WpflZeile WpflZeileGelesen(const QString& sechzehn, int r, const WpflKurs& kurs = {});

// The 16 characters as they read: the first three rows as stored, the fourth row's code as
// WpflZeileGelesen reads it, left-aligned in its three characters (cut to three), and its
// grade character as stored. What a card prints and checks of the rows.
QString WpflZeilenGelesen(const QString& sechzehn, const WpflKurs& kurs = {});

// The rows (1-4) the card of a school of type `schulart` prints on its compulsory-elective lines,
// by the rows' 16 characters: the Realschule's the first; the Gymnasium's the first two, the
// second and third where the first holds "G+S", the first alone where the second does. Nothing
// where the card does not choose its elective lines by the rows' places (the Mittelschule's and
// special school's branch lines follow the course field; other school types print no rows).
// The one rule the card, its checks, the entry window's hints and the flags' advice follow.
std::optional<QList<int>> WpflGedruckteZeilen(const QString& schulart, const QString& sechzehn);

// What the fourth row's writer knows of the pupil's school besides his record: its type
// (whether the course field names the row, WpflKursfeldNenntViertes; which rows its card
// prints, WpflGedruckteZeilen), whether its subject file knows a code (the entry window's rows
// take no other: its key list offers known subjects only), and whether the pupil editor's
// course box WAHLPFLICHTF4 offers a code in its key list. Without the subject file every code
// counts as known; without the key list none as offered.
struct WpflSchule {
    QString schulart;
    std::function<bool(const QString&)> bekannt;
    std::function<bool(const QString&)> angeboten;
    WpflSchule() = default;
    WpflSchule(QString art, std::function<bool(const QString&)> b = {}, std::function<bool(const QString&)> a = {})
        : schulart(std::move(art)), bekannt(std::move(b)), angeboten(std::move(a))
    {
    }
    bool mitKursfeld() const;
    bool kennt(const QString& code) const { return !bekannt || bekannt(code); }
    bool bietet(const QString& code) const { return angeboten && angeboten(code); }
};

// The fourth row's three code characters as a save writes `code` over `gespeichert` (the
// row's three stored characters): the code's first character (a blank for none) on the first,
// and on the flag bytes what they held, but a character of an earlier code, which becomes
// "0", the flag's value it reads as. A flag's byte never takes a code's character.
QString WpflViertesSchreiben(const QString& gespeichert, const QString& code);

// The one writer of a flag (`flagge`: SchuelerSatz::Z_LEGASTHENIE or Z_LRS) set (`an`) or
// cleared in the pupil record `s` of a pupil of `schule`. A flag never takes a byte that a
// character of the fourth row's code holds (an imported record may hold a code whole on
// positions 47-49): a flag cleared there already reads as not set and the byte stays; a flag
// set there moves the code whole into the course field where one names the row
// (WpflSchule::mitKursfeld: the row then holds its first character beside the flags), unless
// that field names another subject. Empty after the write; otherwise the refusal in German,
// which names the code and a way to mend it that the windows take: the course box emptied (or
// given a code its key list offers), or, where no course field takes the code, a row of the
// first three that the card prints and that is free, with a code the entry window's rows
// accept; where none is free, that the fourth row is to be emptied. `s` is then unchanged byte
// for byte.
QString WpflKennzeichenSetzen(SchuelerSatz& s, ZTeil flagge, bool an, const WpflSchule& schule);

// The flags' names as messages give them: "Legasthenie" (position 48), "LRS" (49).
QString WpflKennzeichenName(ZTeil flagge);

// A code as a message names it: control characters out, trimmed.
QString WpflCodeLesbar(const QString& code);

} // namespace velto
