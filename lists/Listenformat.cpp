#include "lists/Listenformat.h"

#include "records/Texte.h"

#include <cmath>

namespace velto {

void Setzen(QString& zeile, int spalte, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int p = spalte - 1 + i;
        if (p < 0)
            continue;
        if (p >= zeile.size())
            break;
        zeile[p] = text.at(i);
    }
}

QString NameKuerzen(const QString& name, int breite)
{
    return name.size() > breite ? name.left(breite - 1) + QLatin1Char('.') : name;
}

QString SchnittText(double wert)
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

QString ZeugnisartWort(const QString& art)
{
    if (art == QLatin1String("Z"))
        return QStringLiteral("ZWISCHENZEUGNIS");
    if (art == QLatin1String("J"))
        return QStringLiteral("JAHRESZEUGNIS");
    if (art == QLatin1String("A"))
        return QString::fromUtf8("ABSCHLUßZEUGNIS");
    if (art == QLatin1String("E"))
        return QStringLiteral("ENTLASSUNGZEUGNIS");
    return QStringLiteral("ZEUGNIS");
}

} // namespace velto
