#pragma once
// Small text helpers of the report-text layer. Trimming (rtrim, ltrim, trim) removes blanks
// only and lives with the record layer's text helpers (records/Texte.h).
#include "records/Texte.h"

#include <QString>

namespace velto::textwerk {

inline bool nurBlanks(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Padded with blanks or cut to exactly n characters.
inline QString aufBreite(const QString& s, qsizetype n)
{
    if (s.size() >= n)
        return s.left(n);
    return s + QString(n - s.size(), QLatin1Char(' '));
}

// The numeric value of a text as the classic Val reads it: blanks skipped, an optional
// sign, then digits; 0 when there is none.
inline long long val(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    bool negativ = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negativ = s.at(i) == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    while (i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' && v < 1000000000LL)
        v = v * 10 + (s.at(i++).unicode() - '0');
    return negativ ? -v : v;
}

} // namespace velto::textwerk
