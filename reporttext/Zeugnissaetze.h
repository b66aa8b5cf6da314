#pragma once
// Standard sentences of a report card about the current pupil: sport exemption, promotion,
// and the names of graded foreign languages for the language-level lines.
//
// Sentences about the pupil begin with the pupil prefix ("Der Schüler ", "Die Schülerin ",
// or nothing). Each builder returns its sentence and leaves it in its result argument too.
#include <QString>

namespace velto {

struct VlGlobal;

// Sport-exemption key (report part 7) "V": prefix + "war vom Unterricht im Fach Sport
// befreit."; "T": prefix + "war vom Unterricht im Fach Sport teilweise befreit."; any other
// key: "".
QString SportBefreit(const VlGlobal& g, QString& ergebnis);

// The promotion sentence by the class-goal key (report part 6).
// Interim report ("Z"), grade level below 9: the fixed text "AL VG" + key when there is one
// (no prefix), else "G", "S", "B" give the built-in warnings; a key "-" or blank gives "".
// Every other report kind: "-" gives "" and "A" the note on grade compensation, both setting
// the legal-note key (report part 13) to "-  "; "P" the provisional permission for the next
// grade (part 13 "-  "); "N" prefix + "darf nicht vorrücken. " (with its trailing blank).
QString Vorrueckung(VlGlobal& g, QString& ergebnis);

// The name of the third foreign language ("E", "F", "It", "Ru", "Sp" in FREMDSPRACHE3) when it
// is graded 1 to 4; "" otherwise.
QString DritteSprache(VlGlobal& g);

// The name of foreign language n (1..4) when its code is "ESP", "Fs", "ISP", "RSP" or "Sps"
// and its compulsory-elective grade is 1 to 4; "" otherwise (also for n outside 1..4).
QString WpflSprache(VlGlobal& g, int n);

} // namespace velto
