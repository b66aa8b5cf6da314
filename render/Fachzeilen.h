#pragma once
// Cards with fixed subject lines held against the pupil's subject table before they are
// filled: the Gymnasium and Realschule cards name their subjects in the template, and the
// Mittelschule cards keep line 1 for religion and have a fixed number of lines. A grade
// that would stand beside another subject's name, or a graded subject the card has no line
// for, keeps the card from being made. What each line stands for comes from the template
// table shipped beside the templates (Zeugnisse/Vorlagen.txt); a template it does not list
// (a school's own) is not checked.
#include <QMap>
#include <QString>
#include <QStringList>

namespace velto {
struct VlGlobal;
}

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

// The additional electives marked "N" (WAHLFACH1 to 4) that stand on a named line of the
// template: a graded one whose code that line stands for, while the pupil's subject table
// leaves the line without a grade. Line number (from 1) to the elective's number (1 to 4).
// Such an elective prints once, its grade on that line and not again in the computed remark.
QMap<int, int> WahlfaecherAufFestenZeilen(ZeugnisKontext& k);

// A compulsory elective or branch subject of report part 4 as the card reads it: its place
// (1 to 4), code and grade character.
struct Wahlplatz {
    int platz = 0;
    QString code;
    QChar note;
};
// The pupil's places of report part 4 that hold a subject: on a card with branch lines in
// the order the card prints them (the fourth place's code from WAHLPFLICHTF4 where the card
// averages the branches), else the four places as stored; "G+S", which no line prints, left out.
QList<Wahlplatz> Wahlpflichtplaetze(ZeugnisKontext& k);

// The printed forms of a grade character on a card of the kind `art`: its word ("gut"), its
// digit ("2"), "keine Note" and "i.L."; empty for a character that prints no grade.
QStringList NotenFormen(const VlGlobal& g, QChar zeichen, const QString& art);

// Whether one sentence of `text` names a subject together with its grade: one of `namen` as a
// whole word (case-insensitive) and one of the grade's printed forms as a whole word in the
// same sentence ("gut" does not count inside "sehr gut", "2" not inside "2,00"). The rule by
// which a remark stands for a grade, for the remarks the teacher writes and for the finished
// card alike. Sentences end at ".", "!" or "?" before a blank, and at a line end; an optional
// hyphen of the hyphenation parts no word.
bool NenntFachMitNote(const QString& text, const QStringList& namen, const QStringList& noten);

// The finished card held against the pupil's grades, read from the laid-out document alone
// and blind to how its marks were filled: every graded subject of the pupil (subject table,
// compulsory electives and branches, additional electives with a grade) stands on one line
// of the card's grade tables beside its grade, or, without a line of its own, in a sentence
// of the card that names it with its grade; no subject stands on two lines with its grade;
// and every line that prints a grade names its subject. One text per fault, naming subject,
// grade and place; empty for a sound card or a card that prints no grades.
QStringList KartenInhaltAbweichungen(ZeugnisKontext& k, const Vorlage* v);

} // namespace velto::render
