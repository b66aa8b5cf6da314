#pragma once
// The grade grid of the secondary and graded special-school report-entry windows: which
// subjects of the pupil's subject table get a grade box, and the mask values of the grade,
// compulsory-elective, elective and sport-exemption boxes.
#include <QString>
#include <array>

namespace velto {

struct FspFaecher;
struct VlGlobal;

// Decides slot by slot which subjects of the pupil's subject table (report part 2) get a
// grade box, by the pupil's religion or ethics, foreign languages, compulsory electives,
// school type and grade level.
//   offset: the grade of box q goes into mask value offset + q (the windows pass 2);
//   flags[1..30]: 0 the slot gets a box, 1 it gets none (from the table's E marks);
//   anzahl: in, the number of subject lines of the pupil's report form; out, the number of boxes;
//   kuerzel: the 3-character codes of the boxed slots in slot order;
//   belegt: the number of used slots of the table.
// Subjects the form shows among the compulsory electives (trailing table lines; languages
// and compulsory electives of the pupil that the table lacks) go into the compulsory-elective
// groups of report part 4; at most three move there from the table, a further one keeps its
// grade box. A pupil whose table is not in the subject-table file gets "Schüler hat keinen
// Fächerspiegel!" and the key list of mask field 1; the key chosen becomes report part 2 and
// mask value 1. False when the user cancels that list: the window closes then.
bool FaecherListe(VlGlobal& g, int offset, std::array<int, 31>& flags, int& anzahl, QString& kuerzel, int& belegt);

// Mask values of the compulsory-elective groups (first + 1 .. first + 8: code, grade per
// group) and of the electives (first + 9 .. first + 16: WAHLFACH1..4 and their grades from
// report part 5, which is made exactly 4 characters long). art is "J" in every call.
void NotenTeile(VlGlobal& g, int erste, const QString& art);

// Mask value n: the sport-exemption key (report part 7) as SportbefreiungGezeigt shows it.
void NotenFeld(VlGlobal& g, int n);

// The sport-exemption key as the windows show it: a key never set (blank) shows as "0".
QString SportbefreiungGezeigt(const QString& gespeichert);

// Whether grade place `platz` (from 1) of a pupil with the subject table `tabelle` is shown at
// all: a place beyond the table's last used slot has no subject, so no grade box and no line
// on the card, whatever character it holds.
bool NotenplatzGezeigt(const FspFaecher& tabelle, int platz);

} // namespace velto
