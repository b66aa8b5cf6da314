#pragma once
// The fourth compulsory-elective row's cases, shared by the card's and the window's tests: a
// code of one, two or three letters on the row's code bytes (the later ones on the flag bytes
// 48 and 49, as an import leaves a whole code), the flag bytes it leaves free holding a blank,
// NUL, "0" or "1" (for either flag), beside a course field WAHLPFLICHTF4 blank, equal, beginning
// with the row's code or begun by it, another subject or a code the subject file lacks. The
// subject file of the cases knows T, TE, TEC, Wi, QU, V and VUS; Q and XX it lacks.
#include <QList>
#include <QString>
#include <optional>

namespace velto::testing {

struct VierteZeileFall {
    const char* zeile; // the row's three code bytes; '.' a free flag byte
    const char* kurs;  // WAHLPFLICHTF4
    const char* code;  // the subject the row stands for where the course field names the row ("": none)
    bool strittig;     // two subjects the subject file knows, where graded
};

inline const QList<VierteZeileFall>& VierteZeileFaelle()
{
    static const QList<VierteZeileFall> faelle = {
        {"T..", "", "T", false},      {"T..", "T", "T", false},      {"T..", "TE", "TE", false},
        {"T..", "TEC", "TEC", false}, {"T..", "Wi", "T", true},      {"T..", "XX", "T", false},
        {"TE.", "", "TE", false},     {"TE.", "TE", "TE", false},    {"TE.", "TEC", "TEC", false},
        {"TE.", "T", "TE", true},     {"TE.", "Wi", "TE", true},     {"TE.", "XX", "TE", false},
        {"TEC", "", "TEC", false},    {"TEC", "TEC", "TEC", false},  {"TEC", "TE", "TEC", true},
        {"TEC", "Wi", "TEC", true},   {"TEC", "XX", "TEC", false},
        {"Q..", "", "Q", false},      {"Q..", "QU", "QU", false},    {"Q..", "Wi", "Wi", false},
        {"Q..", "XX", "Q", false},
        {"V.S", "VUS", "VUS", false}, {"V.S", "", "V", false},       {"V.S", "Wi", "V", true},
        {" ..", "", "", false},       {" ..", "TE", "TE", false},    {" ..", "XX", "XX", false},
    };
    return faelle;
}

// The flag values the free flag bytes take in turn ('\1' stands for NUL).
inline const QList<const char*>& VierteZeileKennzeichen()
{
    static const QList<const char*> k = {"  ", "\1\1", "00", "10", "01"};
    return k;
}

// The row's three code bytes with `flaggen` on its free flag bytes; nullopt for a case already
// made with other flags (a row without a free flag byte is the same whatever the flags, and an
// ungraded row is made once, with "00").
inline std::optional<QString> VierteZeileBytes(const VierteZeileFall& f, const char* flaggen, bool benotet)
{
    QString zeile = QString::fromLatin1(f.zeile);
    bool frei = false;
    for (int i = 1; i < 3; ++i)
        if (zeile.at(i) == u'.') {
            zeile[i] = flaggen[i - 1] == '\1' ? QChar(0) : QChar(QLatin1Char(flaggen[i - 1]));
            frei = true;
        }
    const auto& alle = VierteZeileKennzeichen();
    if ((!frei && flaggen != alle.first()) || (!benotet && flaggen != alle.at(2)))
        return std::nullopt;
    return zeile;
}

// The flag values as a trace names them.
inline QString VierteZeileKennzeichenText(const char* flaggen)
{
    return QString::fromLatin1(flaggen).replace(QChar(1), QStringLiteral("NUL "));
}

} // namespace velto::testing
