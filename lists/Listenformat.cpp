#include "lists/Listenformat.h"

#include "records/Texte.h"
#include "reporttext/Durchschnitt.h"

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

QString ZahlImMusterZweiStellen(double wert)
{
    // The one home of the pattern is the rounded average.
    return SchnittGerundet(wert);
}

} // namespace velto
