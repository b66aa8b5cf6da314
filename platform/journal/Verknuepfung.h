#pragma once
// Data files that are symbolic links out of their folder: never written through, and in a data
// folder never read through either (Datenordner.h), so that an odd data set (or one a colleague
// planted a link in) cannot change a file elsewhere nor show what one holds.
#include <QString>

namespace velto {

// Where `pfad` leads when it is a symbolic link to a file outside the folder that holds it
// (the data folder, for a data file); empty for any other path. A folder beside it whose name
// begins with the folder's own ("Daten" and "Daten_2026") is outside. Decided as the readers and
// writers decide it (LinkHinausZiel), from the folder's descriptor.
QString LinkZielAusserhalb(const QString& pfad);
// The same of a place an operation found once, from its folder as opened.
class Ordnerplatz;
QString LinkZielAusserhalb(const Ordnerplatz& platz);
// Why a write through such a link is refused, and what to do (a link in the folder that leads
// on to another link named as such).
QString LinkAusserhalbGrund(const QString& pfad, const QString& ziel);

} // namespace velto
