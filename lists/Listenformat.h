#pragma once
// Small pieces every fixed-column list shares: overwriting a line at a column, the name
// column, and the average written as "##.##".
#include <QString>

namespace velto {

// Overwrites the characters of `zeile` from column `spalte` (1-based) with `text`; what would
// fall behind the end of the line is left out, so the line never grows.
void Setzen(QString& zeile, int spalte, const QString& text);

// A name for a column of `breite` characters: whole when it fits, else its first breite - 1
// characters and ".".
QString NameKuerzen(const QString& name, int breite);

// A number written with the lists' pattern "##.##": at most two decimals, halves away from
// zero, no trailing zeros, the comma kept and no leading zero ("21," "29,7" ",5" "2,13"),
// as the lists write their rounded averages.
QString ZahlImMusterZweiStellen(double wert);

// The report kind as the list head and the remark document name it: "Z" ZWISCHENZEUGNIS,
// "J" JAHRESZEUGNIS, "A" ABSCHLUßZEUGNIS, "E" ENTLASSUNGZEUGNIS, anything else ZEUGNIS.
QString ZeugnisartWort(const QString& art);

} // namespace velto
