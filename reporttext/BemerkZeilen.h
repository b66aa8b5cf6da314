#pragma once
// The standard sentences of a report card's remark block for the current pupil: courses and
// working groups with their success, elective lessons with their grades, the promotion
// sentence, the legal note on repeating a grade, the sport exemption, the foreign-language
// levels of the Common European Framework and the Latinum and Graecum notes.
#include <QString>
#include <QStringList>
#include <array>

namespace velto {

struct VlGlobal;
struct FachSatz;

// The computed remark's sentence on an elective lesson with a grade (WahlfachMitNote) whose
// grade character is `note`: "Wahlunterricht " + its first name line + " : Note " + the grade
// + "." ("Wahlunterricht Chor : Note gut."), on an interim report (`zwischen`) with the
// interim name line and the grade's three digit characters (" 2 "), on every other kind with
// the annual name line and the grade word; "i" gives "Note i.L.", "k" "keine Note" in place
// of "Note ...". Empty for a character that gives no grade (IstBenotet): an elective without
// a grade gets no sentence rather than "Note ---". The one wording of an elective's grade in
// a remark: the remark lines write it, and a card shows such a grade nowhere else.
QString WahlunterrichtSatz(const FachSatz& fach, QChar note, bool zwischen, const std::array<QString, 9>& notenWorte);

// Writes the sentences into elements 1 to `anzahl` of `zeilen` (element 0 carries none; the
// list grows to at least 21 elements; elements above the count are left as they were). A
// line may hold line feeds: after the last note before the language block, between the
// language heading and its first language, after every language line but the last.
//
// `wfNoten` is a copy of report part 5 (the elective grades), as stored or as PruefeFach
// left it ("9" marks an elective shown elsewhere, which is left out here); the character of
// an elective lesson becomes a blank, and its sentence (WahlunterrichtSatz) is written when
// the character gives a grade. mitKursen writes the course and elective
// sentences, mitVermerken the promotion, legal, sport, language and Latin/Greek notes. May
// set report part 13 (the legal-note key) to "-  ". A legal-note key without a fixed text
// and without a built-in sentence gives no line.
void BemerkZeilen(VlGlobal& g, QString& wfNoten, QStringList& zeilen, int& anzahl, bool mitKursen, bool mitVermerken);

// The same sentences as one running text: the 21 elements joined by single blanks, outer
// blanks removed, every line feed deleted; "" when there is no sentence.
QString BemerkText(VlGlobal& g, QString& wfNoten, bool mitKursen, bool mitVermerken);

} // namespace velto
