#include "lists/Listenformat.h"

#include "platform/printer/LinePrinter.h"
#include "records/Texte.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Durchschnitt.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// The line output wraps a line beyond the characters the printer puts on a line.
bool passt(const LinePrinter& p, int spalten)
{
    return ZeichenJeZeile(p) >= spalten;
}

} // namespace

double ListenSchriftEinpassen(VlGlobal& g, int spalten)
{
    if (AusgabeZustand(g).AusgabeGeraet[1] != EinheitDrucker || !PdfStattDrucker(g, AusgabeZustand(g).Auftrag, false))
        return 0;
    LinePrinter& p = printer();
    const double vorher = p.fontSize();
    if (passt(p, spalten))
        return 0;
    // Half a point at a time, never below the smallest font nor above the one chosen.
    double groesse = std::ceil(vorher * 2) / 2;
    while (!passt(p, spalten) && groesse - 0.5 >= ListenKleinsteSchrift) {
        groesse -= 0.5;
        p.setFontSize(groesse);
    }
    if (!passt(p, spalten))
        AusgabeZustand(g).ListenSammeln = true;
    return p.fontSize() != vorher ? vorher : 0;
}

void ListenSchriftZurueck(double vorher)
{
    if (vorher > 0)
        printer().setFontSize(vorher);
}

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
