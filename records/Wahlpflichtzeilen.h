#pragma once
// The compulsory-elective rows of the report data (ZEUGNISDATEN positions 35-50): four rows of
// a three-character subject code and one grade character. The fourth row's code lies on
// positions 47-49, whose second and third characters (48, 49) are the dyslexia and
// reading-weakness flags: "1" set, anything else not. There the flags win: a "0" or "1" is a
// flag, never part of the code, so the flags may cut a longer code ("SO" stored as "S00").
//
// Where the fourth row is a branch subject (the Mittelschule and the special school), the
// pupil's course field WAHLPFLICHTF4 names it too. The one reading of the rows is here, for the
// record layer, the entry window, the card and its checks alike:
//  - the row as the window shows it stands;
//  - a code cut by the flags is completed by the course field where that begins with it;
//  - where the row holds no code, the course field names the branch (unless another row holds
//    that subject);
//  - a blank course field never disagrees; only a graded row whose subject the course field
//    names otherwise (two different subjects) is a disagreement, which the user settles in the
//    entry window.
// Control characters in the stored bytes (a new pupil's NUL preset) read as blanks.
#include <QChar>
#include <QString>

namespace velto {

struct VlGlobal;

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

// The fourth row beside the course field.
struct WpflViertes {
    QString zeilencode;    // the row's own code: the flags and control characters out, trimmed
    QString note;          // the row's grade character, trimmed
    QString kursfeld;      // the course field where it names the branch, trimmed; else empty
    bool gekuerzt = false; // a flag value stands where the code could go on: a longer code may have stood there
    QString code;          // the subject the row stands for (what the window shows, the card prints)
    bool benotet = false;  // the grade counts (a grade 1-9 or a mark such as "k")
    // The row holds a graded subject and the course field names another: the program cannot
    // tell which one the card is to print.
    bool strittig = false;
    WpflZeile zeile() const { return {code, note}; }
};

// The one reading of the fourth row: `sechzehn` the 16 characters of the report data,
// `kursfeld` the course field WAHLPFLICHTF4 as stored where the fourth row is a branch
// subject, empty where it is not (WpflKursfeld).
WpflViertes WpflViertesGelesen(const QString& sechzehn, const QString& kursfeld);

// The course field that names the current pupil's fourth row: WAHLPFLICHTF4 at a Mittelschule
// ("VS") or special school ("SVS"), whose rows are the pupil's branch subjects; empty
// elsewhere.
QString WpflKursfeld(const VlGlobal& g);

// Row r (0-3) as a person reads it; the fourth row as WpflViertesGelesen reads it.
WpflZeile WpflZeileGelesen(const QString& sechzehn, int r, const QString& kursfeld = QString());

// The 16 characters as they read: the first three rows as stored, the fourth row's code as
// WpflZeileGelesen reads it, left-aligned in its three characters (cut to three), and its
// grade character as stored. What a card prints and checks of the rows.
QString WpflZeilenGelesen(const QString& sechzehn, const QString& kursfeld = QString());

// A code as a message names it: control characters out, trimmed.
QString WpflCodeLesbar(const QString& code);

} // namespace velto
