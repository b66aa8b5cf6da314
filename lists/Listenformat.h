#pragma once
// Small pieces every fixed-column list shares: overwriting a line at a column, the name
// column, the average written as "##.##", and a printer font in which the list's columns fit
// the paper.
#include <QString>

namespace velto {

struct VlGlobal;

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

// The smallest font a list is made to fit in, in points.
constexpr double ListenKleinsteSchrift = 6;

// Where the list goes to the printer (or the PDF file in its place, asked for here when the
// run has not asked yet) and a line of the printer's font holds fewer than `spalten`
// characters, makes the font smaller, half a point at a time, until `spalten` fit or the
// font is ListenKleinsteSchrift. A list exactly as wide as the paper keeps its font. Where
// even the smallest font is too wide, the line output collects the list's lines up to each
// page end and wraps them together (ListenSammeln), so that no figure is lost and every
// figure stays under its heading. Answers the size before, for the end of the list to set
// back; 0 when the font was left as it was.
double ListenSchriftEinpassen(VlGlobal& g, int spalten);
// Sets the printer's font back to `vorher`, the answer of ListenSchriftEinpassen.
void ListenSchriftZurueck(double vorher);

// The report kind as the list head and the remark document name it: "Z" ZWISCHENZEUGNIS,
// "J" JAHRESZEUGNIS, "A" ABSCHLUßZEUGNIS, "E" ENTLASSUNGZEUGNIS, anything else ZEUGNIS.
QString ZeugnisartWort(const QString& art);

} // namespace velto
