#pragma once
// The standard sentences of a report card's remark block for the current pupil: courses and
// working groups with their success, elective lessons with their grades, the promotion
// sentence, the legal note on repeating a grade, the sport exemption, the foreign-language
// levels of the Common European Framework and the Latinum and Graecum notes.
#include <QString>
#include <QStringList>

namespace velto {

struct VlGlobal;

// Writes the sentences into elements 1 to `anzahl` of `zeilen` (element 0 carries none; the
// list grows to at least 21 elements; elements above the count are left as they were). A
// line may hold line feeds: after the last note before the language block, between the
// language heading and its first language, after every language line but the last.
//
// `wfNoten` is a copy of report part 5 (the elective grades), as stored or as PruefeFach
// left it ("9" marks an elective shown elsewhere, which is left out here); the character of
// an elective lesson written here becomes a blank. mitKursen writes the course and elective
// sentences, mitVermerken the promotion, legal, sport, language and Latin/Greek notes. May
// set report part 13 (the legal-note key) to "-  ". A legal-note key without a fixed text
// and without a built-in sentence gives no line.
void BemerkZeilen(VlGlobal& g, QString& wfNoten, QStringList& zeilen, int& anzahl, bool mitKursen, bool mitVermerken);

// The same sentences as one running text: the 21 elements joined by single blanks, outer
// blanks removed, every line feed deleted; "" when there is no sentence.
QString BemerkText(VlGlobal& g, QString& wfNoten, bool mitKursen, bool mitVermerken);

} // namespace velto
