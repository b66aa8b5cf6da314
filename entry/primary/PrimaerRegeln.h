#pragma once
// The rules of the primary-school windows of the earlier cohort (ZeugnGJ3 for grades 3 and 4,
// ZeugnGU4 for the transfer report, Info_4 for the grade-4 grade information) and of the
// single-text window ZeugnGJ, without widgets: which subject tables and report kinds a window
// may change to, which class-goal keys it takes, when a class-goal or sport sentence is put in
// front of its sentence field, its default texts and what its save stores for the
// recommendation.
#include "entry/common/Eingaberegeln.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

enum class ZeugnisFenster;

// --- Subject table ---

// The subject tables the grade 3-4 windows take, compared exactly (case and blanks count).
bool PrimaerFaecherspiegelErlaubt(const QString& code);
// Leaving the subject-table box of ZeugnGJ3, ZeugnGU4 or Info_4. An unchanged code is no
// change, even when it is outside the list (a pupil stored with an old code can still leave
// the box); a changed code must be one of the list.
Wechselpruefung PrimaerFaecherspiegelPruefen(const QString& alt, const QString& neu);

// --- Report kind ---

// Leaving the kind box of ZeugnGJ3, ZeugnGU4 or Info_4 (upper-cased here). The admitted
// kinds: ZeugnGJ3 by the stored kind (Z: U from grade 4, J; U: Z, J; J: U from grade 4, Z),
// ZeugnGU4 from U to Z or J, Info_4 from Z to J or U (U from grade 4). Every other window or
// stored kind admits nothing.
Wechselpruefung PrimaerZeugnisartPruefen(ZeugnisFenster f, const QString& alt, const QString& neu, int stufe);
// The report form a change to the transfer report stores: "VS_U4" in grades 4 and 5,
// "VS_U_" above; nullopt below grade 4 (no transfer report there).
std::optional<QString> UebertrittsFormular(int stufe);

// --- Class goal and sport ---

// The class-goal box: ZeugnGJ3 by report kind (Z: B, G, S, -; J: N, -; any key otherwise),
// ZeugnGU4 and Info_4 B, G, S and - for every kind. Upper-cased; nullopt when refused.
std::optional<QChar> PrimaerKlassenzielZeichen(ZeugnisFenster f, const QString& art, QChar c);
// Whether a new class-goal key puts the promotion sentence in front of the sentence field:
// ZeugnGJ3 for kind Z only, ZeugnGU4 never, Info_4 always (each only from "-").
bool KlassenzielSatz(ZeugnisFenster f, const QString& art);

// --- Default texts ---

// The verb of the default sentences of fields 0 and 1: "ist" for an interim report (and, in
// ZeugnGU4, for the transfer report), "war" otherwise.
QString PrimaerVerb(ZeugnisFenster f, const QString& art);
// The default text of a remark field without a file in ZeugnGJ3 and ZeugnGU4: fields 0 and 1
// a sentence to complete, field 13 the standard sentences `saetze` (may be empty), every
// other field " -/-".
QString PrimaerStandardText(ZeugnisFenster f, const QString& art, int feld, const QString& saetze);
// The standard sentences of the last field: each generated line followed by one blank (line
// feeds removed), then the reading-and-spelling note: report part 26 at 1 gives the note on
// reserved marking, else part 25 at 1 the note that spelling was not marked.
QString StandardSaetze(const QStringList& zeilen, const QString& teil25, const QString& teil26);
// ZeugnGU4 shows a field-0 file that holds only the dash (blanks around it, nothing else, not
// even a line feed) as the default sentence.
bool NurStrich(const QString& text);

// --- Recommendation of the transfer report ---

// EIGNUNG1 as the save stores it: the chosen option's index, or the stored value when no
// option is chosen.
QString EignungZumSpeichern(int option, const QString& gespeichert);

} // namespace velto
