#pragma once
// The two class lists with fixed columns, written line by line through the line output:
// the performance balance (two lines per pupil: name, grades, class goal, legal-note key,
// sport exemption, own or standard remark, compulsory electives; electives) and the grade
// average list (one line per pupil: name, grades, electives, the average of the grades that
// count). Each call writes the current pupil; the first pupil of a class also gets the head.
#include "lists/Listenkopf.h"
#include "records/VlGlobal.h"

namespace velto {

// The rightmost column a line of the list fills at a school type, over every report kind:
// the head, the pupils' figures at their widest (a name of 15 characters, every grade, three
// electives, an average, twelve characters of compulsory electives). What a printer line must
// hold for no figure to be cut at the paper's edge; the dashed rules run to the edge.
int ListenBreite(const QString& schulart, ListenJob job);

// The two lines of the current pupil. `erster` true: the head first, then false. A cancel of
// the screen pager sets abbruch to -1 and ends the pupil's output.
void LeistungsBilanz(VlGlobal& g, bool& erster, qint16& abbruch);

// The line of the current pupil; `schnitt` receives his average when a grade counted.
// Grades count when they are "1".."6"; for school types other than "GY" the last grade
// column never counts; for "VS" and "SVS" the Sport column of the pupil's own subject table
// is left out, for the others the table's weight "0" leaves a subject out; up to three
// electives count as well.
void NotenschnittListe(VlGlobal& g, bool& erster, qint16& abbruch, double& schnitt);

} // namespace velto
