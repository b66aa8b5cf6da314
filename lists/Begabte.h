#pragma once
// The gifted-pupil list: the pupils of grade level 10 or 11 ranked by their grade average;
// the best fifth (rounded up) is listed, pupils tied with the last of them as well.
#include "records/VlGlobal.h"

#include <QList>
#include <QString>
#include <functional>

namespace velto {

// The kept ranking: at most `grenze` entries, lowest (best) average first, equal averages
// in the order the pupils were read.
struct Rangliste {
    struct Eintrag {
        double schnitt = 0;
        int satzNr = 0;
        QString name; // family and call name, trimmed, kept so the list needs no second read
    };
    QList<Eintrag> eintraege;
    int grenze = 30;
};

// The plain average of grade positions 1-17 of the grade string and of the first three
// elective groups (code not blank, grade "1".."6"); 0 when nothing counts.
double DurchschnittBerechnen(const QString& noten, const QString& wahlpflicht);

// Puts an average into the ranking behind every entry that is not worse; when the ranking is
// full, a better average pushes out its last entry and a worse one is dropped.
void SchnittEinsortieren(Rangliste& r, double schnitt, int satzNr, const QString& name);

// The directory positions (1-based) of the classes of grade level g: from the first class whose
// name begins with the number g to the class before the next one beginning with g + 1 (or
// the end of the directory); {0, 0} when no class begins with g.
struct Klassenbereich {
    int erste = 0;
    int letzte = 0;
};
Klassenbereich KlassenbereichSuchen(const VlGlobal& g, int stufe);

// The mark (a fifth of the counted pupils, rounded up) and the tie-extended number of places.
struct Grenze {
    int marke = 0;
    int mitGleichen = 0;
};
Grenze GrenzeBerechnen(const Rangliste& r, int gesamt);

// Writes the list through the line output. A cancel ends it: false.
bool BegabtenListe(VlGlobal& g, const Klassenbereich& b, const Rangliste& r, int gesamt, int stufe);

// The whole run for grade level 10 or 11 on the chosen output unit (already opened): reads
// every pupil of the range who has not left, ranks him, writes the list and ends the output.
// `fortschritt` gets the class and name of each pupil read, empty between pupils. False when
// a file could not be read (the output is ended all the same).
bool BegabtenLauf(VlGlobal& g, int stufe, const std::function<void(const QString&)>& fortschritt = {});

} // namespace velto
