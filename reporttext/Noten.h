#pragma once
// Grades of the current pupil and their printed form.
//
// A grade character of the report data is "1" to "6", "k" (no grade), "i", "-" or "."
// (empty box), or anything an import left there. FachNote and WpflNote read a pupil's grade
// through the pupil's subject table and compulsory-elective groups; NotenText prints a grade
// character as digit or word; PruefeFach picks out the electives the subject file marks "N".
#include "records/Saetze.h"

#include <QList>
#include <QString>
#include <array>

namespace velto {

struct VlGlobal;
struct FspFaecher;

// Reads the pupil's subject table (report part 2) into AktFsp and unpacks its slots. A code
// that is not in the subject-table file shows "Schüler hat keinen Fächerspiegel!" (title
// "Zeugnis") and the table "000" is used instead, for this look-up only: the pupil's stored
// code stays as it is. False when neither is there.
bool SchuelerFaecherspiegel(VlGlobal& g, FspFaecher& faecher);

// The grade of a subject by its slot among slots 1 to 20 of the pupil's subject table:
// "1" to "4", else "" (other grades, no such slot, no table).
QString FachNote(VlGlobal& g, const QString& code);

// The grade of a compulsory elective from groups 1 to 3 of report part 4, as stored; "" when
// no group holds the code.
QString WpflNote(VlGlobal& g, const QString& code);

// A grade character in print: the digit form for interim and transfer reports (report kind
// "Z" or "U") or with `ziffer` set, else the word form, from the grade words NotenWorte:
//   "1".."6"  -> "1".."6" / "sehr gut".."ungenügend"
//   "-", "0", blank and anything else -> "---" / twelve dashes
//   ".", "?", "7" -> "" ;  "8" -> "" / "*)keine Note"
//   "k", "K" -> "*) keine Note" ;  "i", "I" -> "i.L."
// An empty code counts as "-".
QString NotenTextAus(const std::array<QString, 9>& notenWorte, const QString& code, const QString& art, bool ziffer);
void NotenText(const VlGlobal& g, const QString& code, QString& text, int ziffer);

// A grade character that prints as a grade: a digit 1 to 6, "k" (keine Note) or "i" (i.L.).
// Blank, "-", ".", "0" and the rest print dashes or nothing: the subject has no grade.
bool IstBenotet(QChar c);

// Whether an elective is an elective lesson with a grade: its subject carries "N" as
// "Besonderheit im Zeugnis". Such an elective prints its grade, on a line of its own or in
// the computed remark; every other elective is a course whose success the remark words. The
// one rule every reader of the pupil's electives asks.
bool WahlfachMitNote(const FachSatz& fach);

// An elective of the pupil that is an elective lesson with a grade: its number (1 to 4, the
// place of its grade character in report part 5), its code (trimmed) and its subject record.
struct NotenWahlfach {
    int nr = 0;
    QString code;
    FachSatz fach;
};
// The pupil's electives (WAHLFACH1 to 4) with a grade, in order, whatever their grade
// characters say; an elective the subject file lacks is not among them.
QList<NotenWahlfach> NotenWahlfaecher(VlGlobal& g);

// The electives of the pupil (WAHLFACH1..4) whose subject carries "N" as "Besonderheit im
// Zeugnis" and that the card prints on a line of their own, at most `eigeneZeilen` (the card's
// additional elective lines, two at most): their codes (3 characters each) and their grade
// characters from `noten` (a copy of report part 5); their places in `noten` become "9", so
// that the computed remark lines leave them out. Further such electives keep their grade and
// so reach the remark lines. An elective missing from the subject file is reported ("Das Fach
// ... befindet sich nicht in der Fächerdatei!") and skipped.
// The most lines of their own a card gives the additional electives marked "N"; the template
// table refuses a template with more. Further such electives go into the computed remark.
inline constexpr int WahlfachZeilenMax = 2;
// The additional elective lines a card prints for `vorlagenZeilen` of its template: the one
// place where the count is bounded, for the card's lines, its computed remark and its checks.
int WahlfachZeilen(int vorlagenZeilen);
void PruefeFach(VlGlobal& g, QString& codes, QString& notenAus, QString& noten, int eigeneZeilen);

// A grade as Notenziffer (Durchschnitt.h) reads one: "1" to "6", blanks around it ignored.
bool IstNotenziffer(const QString& text);
// The mean of three grades truncated (not rounded) to hundredths, with a decimal comma
// ("2,33", and 8/3 gives "2,66"); "---" when one of them is not a grade digit. The one rule
// for the entry windows' average box and the printed card.
QString DreierSchnitt(const QString& a, const QString& b, const QString& c);

} // namespace velto
