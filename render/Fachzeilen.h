#pragma once
// Cards with fixed subject lines held against the pupil's subject table before they are
// filled: the Gymnasium and Realschule cards name their subjects in the template, and the
// Mittelschule cards keep line 1 for religion and have a fixed number of lines. A grade
// that would stand beside another subject's name, or a graded subject the card has no line
// for, keeps the card from being made. What each line stands for comes from the template
// table shipped beside the templates (Zeugnisse/Vorlagen.txt); a template it does not list
// (a school's own) is not checked.
#include <QString>
#include <QStringList>

namespace velto::richtext {
class TextFlow;
}

namespace velto::render {

struct Vorlage;
struct ZeugnisKontext;

// The shipped table's entry for a template file, read again only when the table changes;
// nullptr when the program folder has no table or the table does not list the file.
const Vorlage* ProgrammVorlage(const QString& prgPfad, const QString& datei);

// One text per mismatch, naming the subject; empty when the card's lines fit the subject
// table. Needs the start data and the template choice of the context.
QStringList FachzeilenAbweichungen(ZeugnisKontext& k, const Vorlage& v);

// The same for the elective and branch lines that the card fills from the pupil's elective
// grades (teile[4]): a graded elective whose code the subject file lacks (its line would print dashes in
// place of name and grade), a graded elective in a slot the Gymnasium or Realschule card does not
// print, a graded branch subject beyond the template's branch lines, and a graded additional
// elective (WAHLFACH1 to 4) the subject file lacks or that comes after the additional lines.
QStringList WahlzeilenAbweichungen(ZeugnisKontext& k);

// A grade character that prints as a grade (a digit 1 to 6, "keine Note", "i.L.").
bool IstBenotet(QChar c);

// Whether a slot code is one of a line's codes: whole codes only, compared trimmed and
// case-insensitive. Real codes are prefixes of each other (G and GEO, D and DZ, M and M2).
bool FachcodePasst(const QStringList& codes, const QString& code);

// The printed names of the grade table's lines 3 to 8 of the per-field cards; lines 1 and 2
// name the pupil's religion or ethics and German subject.
const QStringList& NotenTabellenNamen();

// The subject codes of the pupil's table by slot (slot k at k-1) and the last used slot, as
// the card reads them: the start data's table, or on the cards of grades 1 and 2, whose start
// data leave it unread, the table of the report parts.
QStringList KartenFaecher(ZeugnisKontext& k, int* anzahl = nullptr);

// The first report-name line of a subject code for the card's kind, trimmed; empty when the
// subject file lacks the code or leaves the line blank.
QString Berichtsname(ZeugnisKontext& k, const QString& code);

// The subject code of the card's German line and captions, and its printed name: on a card
// with a grade table the subject of its German slot, so that its grade never stands beside
// another or no name; otherwise German or German as a second language as the subject
// table's key or the pupil's track says, else the one of them the table holds. Empty when
// the pupil has no German subject; a known code's name is never blank.
QString DeutschFach(ZeugnisKontext& k);
QString DeutschName(ZeugnisKontext& k);
// The printed name of the pupil's religion or ethics subject, without confession: the
// subject file's report name, else the name of the table's first slot, else the word itself.
QString ReligionName(ZeugnisKontext& k);

// Whether the card carries the note that a mark of `sterne` stars (1 or 2) points to: a
// paragraph beginning with that many stars and ")" ("*) ...", "**) ...").
bool TraegtFussnote(const richtext::TextFlow& text, int sterne);

} // namespace velto::render
