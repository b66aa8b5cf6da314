#include "reporttext/Durchschnitt.h"

#include "records/Texte.h"

#include <cmath>

namespace velto {

bool Notenschnitt::zaehle(QChar note)
{
    if (note < QLatin1Char('1') || note > QLatin1Char('6'))
        return false;
    zaehle(note.digitValue());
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
    const int hundertstel = summe * 100 / anzahl; // integer division cuts
    return ZahlMitKomma(hundertstel / 100.0);
}

QString SchnittGerundet(double wert)
{
    const bool negativ = wert < 0;
    // A small nudge keeps values such as 2.125, held a hair below in binary, rounding up.
    const long long hundertstel = std::llround(std::fabs(wert) * 100 + 1e-9);
    // Without trailing zeros and without the leading zero: ",5", "2,", "2,25".
    QString t = ZahlMitKomma(hundertstel / 100.0);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.startsWith(QLatin1String("0,")))
        t.remove(0, 1);
    return negativ && hundertstel != 0 ? QLatin1Char('-') + t : t;
}

} // namespace velto
