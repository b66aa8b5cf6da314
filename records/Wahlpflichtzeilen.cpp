#include "records/Wahlpflichtzeilen.h"

#include "records/Saetze.h"

namespace velto {

namespace {

using S = SchuelerSatz;

// Character i (0-2) of the fourth row's code lies on a flag of the record.
bool aufKennzeichen(int i)
{
    const int pos = S::Z_NOTEN_WPFL.pos + 4 * (WpflZeilenHoechstens - 1) + i;
    return pos == S::Z_LEGASTHENIE.pos || pos == S::Z_LRS.pos;
}

QString sechzehnZeichen(const QString& s) { return s.leftJustified(S::Z_NOTEN_WPFL.len, QLatin1Char(' '), true); }

} // namespace

bool IstKennzeichenwert(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); }

WpflZeile WpflZeileGelesen(const QString& sechzehn, int r)
{
    const QString s = sechzehnZeichen(sechzehn);
    if (r < 0 || r >= WpflZeilenHoechstens)
        return {};
    QString code = s.mid(4 * r, 3);
    if (r == WpflZeilenHoechstens - 1) {
        if (code.at(0) == QLatin1Char(' '))
            code.clear();
        for (int i = 0; i < code.size(); ++i)
            if (aufKennzeichen(i) && IstKennzeichenwert(code.at(i)))
                code[i] = QLatin1Char(' ');
    }
    return {code.trimmed(), s.mid(4 * r + 3, 1).trimmed()};
}

QString WpflZeilenGelesen(const QString& sechzehn)
{
    QString s = sechzehnZeichen(sechzehn);
    const int r = WpflZeilenHoechstens - 1;
    s.replace(4 * r, 3, WpflZeileGelesen(s, r).code.leftJustified(3, QLatin1Char(' '), true));
    return s;
}

} // namespace velto
