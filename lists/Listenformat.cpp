#include "lists/Listenformat.h"

#include "platform/printer/LinePrinter.h"
#include "records/Texte.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Durchschnitt.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// As many characters of the fixed-pitch font as the printer puts on a line (the line output
// cuts a line there).
bool passt(const LinePrinter& p, int spalten)
{
    const double zeichen = p.textWidth(QStringLiteral("a"));
    return zeichen <= 0 || p.printableWidth() / zeichen >= spalten;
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
    double groesse = std::ceil(vorher * 2) / 2;
    do {
        groesse = std::max(ListenKleinsteSchrift, groesse - 0.5);
        p.setFontSize(groesse);
    } while (groesse > ListenKleinsteSchrift && !passt(p, spalten));
    return vorher;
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
