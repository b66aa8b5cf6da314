#pragma once
// The compulsory-elective rows of the report data (ZEUGNISDATEN positions 35-50): four rows of
// a three-character subject code and one grade character. The fourth row's code lies on
// positions 47-49, whose second and third characters (48, 49) are the dyslexia and
// reading-weakness flags: "1" set, anything else not. There the flags win: a "0" or "1" is a
// flag, never part of the code. The entry window and the card both read the rows here, so
// that a code stored beside the flags (by an older version, "NT05", "E005") is one code to
// both of them.
#include <QChar>
#include <QString>

namespace velto {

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

// Row r (0-3) of the 16 characters as a person reads it. The fourth row's code begins at
// position 47 (blank there: no code, the flags alone) and takes 48 and 49 only where they do
// not hold a flag value.
WpflZeile WpflZeileGelesen(const QString& sechzehn, int r);

// The 16 characters as they read: the first three rows as stored, the fourth row's code as
// WpflZeileGelesen reads it, left-aligned in its three characters, and its grade character as
// stored. What a card prints and checks of the rows.
QString WpflZeilenGelesen(const QString& sechzehn);

} // namespace velto
