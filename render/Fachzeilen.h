#pragma once
// What a card's subject and grade lines stand for, shared by the steps that fill them and the
// checks of the card (Kartenpruefung.h): the Gymnasium and Realschule cards name their
// subjects in the template, the per-field cards print a grade table under fixed names, and the
// Mittelschule cards keep line 1 for religion. What each named line stands for comes from the
// template table shipped beside the templates (Zeugnisse/Vorlagen.txt).
#include "records/Wahlpflichtzeilen.h"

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

// Whether a slot code is one of a line's codes: whole codes only, compared trimmed and
// case-insensitive. Real codes are prefixes of each other (G and GEO, D and DZ, M and M2).
bool FachcodePasst(const QStringList& codes, const QString& code);

// Whether two codes name one subject as the school's subject file tells subjects apart: the
// same code, trimmed, or the same but for case where the subject file does not hold both
// spellings ("Mu" Musikpraxis beside "MU" Musik are two subjects).
bool GleicherFachcode(const VlGlobal& g, const QString& a, const QString& b);

// Whether a named line of the template stands for the subject `code`: `codes` the line's codes
// from the template table, `zeilenName` the name it prints, `slotCode` the code of the pupil's
// table on it (may be empty). The line's first code and the slot's code count whole (as
// GleicherFachcode tells them); one of its other codes ("GEO,EK") only where the subject file
// names that code as the line prints its subject or as it names the line's first code, for a
// school may code another subject so ("EK" Englisch (Konversation)).
bool FesteZeileStehtFuer(ZeugnisKontext& k, const QStringList& codes, const QString& zeilenName, const QString& slotCode,
                         const QString& code);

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

// The compulsory-elective rows the Gymnasium or Realschule card prints on its elective lines
// (GymWahlPlaetze; the Realschule's row 1) whose graded subject a named line of the template
// stands for (FesteZeileStehtFuer), while the pupil's subject table
// leaves that line without a grade: line number (from 1) to the row (1 to 4). Such a subject
// prints once, its grade on its own line of the form, and its elective line stays empty, as it
// is for a pupil whose table gives the subject its grade; never beside a line that prints
// dashes for it.
QMap<int, int> WahlpflichtAufFestenZeilen(ZeugnisKontext& k);

// A compulsory elective or branch subject of report part 4 as the card reads it: its place
// (1 to 4), code and grade character.
struct Wahlplatz {
    int platz = 0;
    QString code;
    QChar note;
};
// The pupil's places of report part 4 that hold a subject: on a card with branch lines in
// the order the card prints them followed by those it leaves out, else the four places; "G+S", which no line prints, left out.
// Each place's code and grade are those the entry window shows (WpflZeilenGelesen with the
// course field): what the last check of the card holds the printed lines against.
QList<Wahlplatz> Wahlpflichtplaetze(ZeugnisKontext& k);

// The places of report part 4 (from 1) whose subjects the Gymnasium card prints on its two
// elective lines: "G+S" first moves them on by one; "G+S" second leaves the last line empty
// (WpflGedruckteZeilen, records/Wahlpflichtzeilen.h, the rule's one home).
QList<int> GymWahlPlaetze(const ZeugnisKontext& k);

// A branch place of report part 4 in the order the card prints the branch lines: its place
// in the pupil's list (1 to 4; 0 for the line kept free for art or music) and its four
// characters (code and grade).
struct ZweigPlatz {
    int slot;
    QString text;
};
// Below grade 10, and unless the pupil's fifth aptitude is 1, art or music comes first;
// otherwise the used places in their order. Each place as the entry window shows it (the
// fourth beside the course field, WpflZeilenGelesen). Places beyond the template's branch
// lines do not reach the card.
QList<ZweigPlatz> ZweigPlaetze(const ZeugnisKontext& k);

// Whether the pupil's card averages the branch subjects: below grade 10 and with a fifth
// aptitude other than 1.
bool MitZweigSchnitt(const VlGlobal& g);
// What reads the current pupil's fourth compulsory-elective row besides its bytes: his course
// field where it names the row (WpflKursfeld) and the subject file's codes. Every reader of
// the row (window, card, checks) takes it from here.
WpflKurs ViertesKurs(const VlGlobal& g);
// Whether a branch row's code is art or music ("Ku", "Mu" in whatever case the subject file
// writes them): the card prints it on the first branch line and leaves it out of the average.
bool KunstOderMusik(const QString& code);
// A disagreement of the fourth row and the course field (records/Wahlpflichtzeilen.h) as the
// card's refusal and the entry window name it: the row's code and grade and the course
// field's code. Empty where they agree.
QString ViertesWahlpflichtfachStrittigText(const WpflViertes& v);

// Whether the grade table of a per-field card (the marks N1 to N8) prints its grades as
// digits whatever the report kind: the primary-school cards of the "Z_GS" templates.
bool NotenTabelleInZiffern(const ZeugnisKontext& k);

} // namespace velto::render
