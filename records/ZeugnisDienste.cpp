/*
 * Works out the report period and two-digit school year from a date, and finds a subject code's
 * position by comparing three-character forms.
 */
#include "records/ZeugnisDienste.h"

namespace velto {

namespace {

QString dreiZeichen(const QString& text)
{
    // Pads with blanks to three characters, or cuts a longer text to three, so "DEU1" compares as
    // "DEU".
    return text.leftJustified(3, QLatin1Char(' '), true);
}

} // namespace

void ZeugnisZeitraum(QString& zeitraum, QString& jahr, const QDate& heute)
{
    const int monat = heute.month();
    zeitraum = (monat >= 10 || monat <= 4) ? QStringLiteral("Z") : QStringLiteral("J");
    int j = heute.year() % 100;
    if (monat >= 8)
        j = (j + 1) % 100;
    jahr = QStringLiteral("%1").arg(j, 2, 10, QLatin1Char('0'));
}

qint16 FachIndex(const VlGlobal& g, const QString& code)
{
    const QString c = dreiZeichen(code);
    for (qsizetype i = 0; i < g.FachKuerzel.size() && i < 32767; ++i)
        if (dreiZeichen(g.FachKuerzel.at(i)) == c)
            return qint16(i + 1);
    return 0;
}

} // namespace velto
