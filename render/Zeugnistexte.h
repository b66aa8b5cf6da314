#pragma once
// The small text routines behind a card's marks: dates and names in print, grades, averages
// and fillers, subject names by report kind, and the words for coded record fields (branch,
// group, religion, language order). Pure where they can be; those that read subjects take
// the program state for the subject file.
#include "records/Saetze.h"
#include "reporttext/Noten.h"

#include <QString>
#include <QStringList>

namespace velto {
struct VlGlobal;
}

namespace velto::render {

// Twelve month names in slots of nine characters; month m starts at 9m-8.
extern const QString Monatsnamen;
// The name of month m, right-trimmed; empty for a number outside 1..12.
QString Monatsname(int m);
// A stored date DDMMYYYY in print: day without leading zero, ". ", month name, " ", year
// ("5. März 2024"). Empty for a blank date. A month that is not 01..12 gives no name.
QString DatumText(const QString& datum);

// Printed pupil name: first names (or the call name when nurRufname is not 0), one blank,
// the prefix, the family name; letter-spaced family name when nameGesperrt is 1.
QString NamenszeileBilden(const SchuelerSatz& s, int nurRufname, int nameGesperrt);
// Printed birth date, empty when the field is blank.
QString GeburtsdatumBilden(const SchuelerSatz& s);

// The grade character (trimmed) of a subject in the grade string by its slot in the code list
// (first `anzahl` entries compared trimmed); empty when absent.
QString NoteDesFachs(const QString& fach, const QStringList& codes, int anzahl, const QString& noten);
// The average of German ("DZ" when "D" has no grade digit), mathematics and HSU.
QString SchnittDMHSU(const QStringList& codes, int anzahl, const QString& noten);
// n characters of en dash and blank alternating; empty for n <= 0.
QString StrichFueller(int n);

// The two report-name lines (untrimmed) of the subject at index position pos for the report
// kind: interim lines for "Z" and "U", annual lines for "J", "A" and "E"; other kinds leave
// the outputs as they are.
void FachBezeichnung(VlGlobal& g, int pos, const QString& art, QString& zeile1, QString& zeile2);
// The subject and grade text of the compulsory-elective slot that starts at `start` (1, 5, 9,
// 13) of `teil4`, which is padded or cut to 16 characters first. notenWorte/art as NotenText;
// an empty slot or an unknown subject gets a filler of `breite` and the dashes of grade "-".
void FachUndNote(VlGlobal& g, QString& teil4, const QString& art, int start, int breite, QString& fach, QString& note);

// Gymnasium branch in the genitive ("Humanistischen Gymnasiums").
QString GymZweigText(const QString& ausbildungsr);
// Realschule group numeral with a trailing blank ("II "), or "--".
QString StufenText(const QString& ausbildungsr);
// Short form of the religion or ethics subject; for a code outside the table the confession
// in small letters; "--" when neither is recorded.
QString RelKuerzel(const QString& religionEthik, const QString& bekenntnis);
// Language order: "--------" with ".i" at the places of L, Gr, E and F for the i-th foreign
// language that is that language.
QString SprachfolgeBilden(const QStringList& fremdsprachen);
// Short name of the third averaged subject by class kind; empty for other kinds.
QString FachKuerzel(const QString& klassenart);

// The remark text of the text modules a pupil's report part 10 refers to (36 slots of a
// two-character module number and a form character), slots 1 to slotAnzahl + 1: each
// module's form for the pupil's sex, chosen by the ending of the module before, trimmed
// and followed by one blank; then the pupil placeholders replaced. anzahl: modules used.
void BausteineZuText(VlGlobal& g, const QString& teil10, int slotAnzahl, QString& text, int& anzahl);

// The keys of the live text modules that report part 10 holds beyond its first `plaetze`
// slots: modules a card reading that many slots would leave out.
QStringList UeberzaehligeBausteine(VlGlobal& g, const QString& teil10, int plaetze);
// What the entry window and the class run say of such modules.
QString BausteineUeberzaehligText(const QStringList& schluessel, int plaetze);

} // namespace velto::render
