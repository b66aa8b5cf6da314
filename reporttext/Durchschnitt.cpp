#include "reporttext/Durchschnitt.h"

#include <cmath>

namespace velto {

namespace {

// Hundredths written with a comma and two decimals: 460 gives "4,60".
QString hundertstelText(long long hundertstel)
{
    return QString::number(hundertstel / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(hundertstel % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<int> Notenziffer(QChar zeichen)
{
    if (zeichen < QLatin1Char('1') || zeichen > QLatin1Char('6'))
        return std::nullopt;
    return zeichen.digitValue();
}

std::optional<int> Notenziffer(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 1)
        return std::nullopt;
    return Notenziffer(t.at(0));
}

bool Notenschnitt::zaehle(QChar note)
{
    const std::optional<int> w = Notenziffer(note);
    if (!w)
        return false;
    zaehle(*w);
    return true;
}

void Notenschnitt::zaehle(int note, int mal)
{
    summe += note * mal;
    anzahl += mal;
}

double Notenschnitt::wert() const
{
    return anzahl > 0 ? double(summe) / anzahl : 0;
}

QString Notenschnitt::abgeschnitten() const
{
    return SchnittAbgeschnitten(summe, anzahl);
}

QString SchnittAbgeschnitten(int summe, int anzahl)
{
    if (anzahl <= 0)
        return QString();
    // Integer division cuts; no double in between, which would hold 4.6 a hair below it.
    const int hundertstel = summe * 100 / anzahl;
    return hundertstelText(hundertstel);
}

QString SchnittGerundet(double wert)
{
    const bool negativ = wert < 0;
    // A small nudge keeps values such as 2.125, held a hair below in binary, rounding up.
    const long long hundertstel = std::llround(std::fabs(wert) * 100 + 1e-9);
    // Without trailing zeros and without the leading zero: ",5", "2,", "2,25".
    QString t = hundertstelText(hundertstel);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.startsWith(QLatin1String("0,")))
        t.remove(0, 1);
    return negativ && hundertstel != 0 ? QLatin1Char('-') + t : t;
}

} // namespace velto
