#pragma once
// Every check that keeps a report card from being made, in one place. A card is refused
// (ZeugnisStatus::FaecherUnpassend, one message naming pupil, template and each fault) when
//  - before it is filled, the template's lines do not fit the pupil's data: a report form laid
//    for another number of subject lines, a slot of the subject table beside another subject's
//    line or without a line, a graded elective or branch without its line, text modules beyond
//    the upper remark's lines (VorabAbweichungen);
//  - once it is filled, the finished card read by the template's own grade places does not
//    show every graded subject with its grade, or shows a grade where it does not belong, or,
//    read by the template's own remark places, a remark not whole in its place
//    (KartenInhaltAbweichungen).
// A grade stands on a card only where the card prints grades: its subject's line, or, for an
// elective lesson without a line of its own, the computed remark's sentence in the program's
// own wording (WahlunterrichtSatz). A teacher's sentence never stands for a grade.
#include "platform/richtext/TextFlow.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velto {
struct VlGlobal;
}

namespace velto::render {

struct Vorlage;
struct ZeugnisKontext;

// A place of a template where a grade is printed, and the place in its row that names the
// subject of that grade: the grade mark "Note<i>" (a subject line) or "N<i>" (the grade
// table of the per-field cards), paired with the subject mark of its line ("Fach<i>"; "Rel"
// and "Deutsch_Zweit" for N1 and N2) or with the cell of its row that holds the line's name
// as the template prints it (the named lines of the Gymnasium and Realschule cards, lines 3
// to 8 of the grade table). The pair holds wherever the two stand in their row, with empty
// spacer cells or columns between them or not.
struct Notenplatz {
    QString marke;       // "Note3", "N2"
    int feld = 0;        // the grade mark's text field
    int fachFeld = 0;    // the subject mark's text field; 0: the subject is a cell of the row
    int fachSpalte = 0;  // the column of that cell; -1: the text before the grade in its paragraph
                         // (outside a table), which is the line's name and nothing else
};

// Empty, or nothing but dashes and blanks: the filler of a line without a subject, the grade
// of a subject without one.
bool NurStriche(const QString& s);

// The grade places of a template as loaded, its fields still holding their mark names. A
// grade mark whose subject place is not in its row, or stands there more than once, is
// named in `fehler` ("Notenplatz «Note3»: ...") and left out.
QList<Notenplatz> NotenplaetzePaaren(const richtext::TextFlow& f, const Vorlage* v, QStringList* fehler);
// The same with the template's fields by their mark names, as the renderer keeps them.
QList<Notenplatz> NotenplaetzePaaren(const richtext::TextFlow& f, const Vorlage* v,
                                     const QHash<QString, QList<int>>& marken, QStringList* fehler);

// The grades of report part 3 that the pupil's own subject table (report part 2) cannot place:
// the table is not in FspSt.DAT, or it has no subject on a slot that holds a grade. Such a
// record gives no card: the cause names the table and the slots. The grade characters 24 to 30
// count only where they are grades (not on a card of the Volksschule's 23 slots, nor on one
// with a grade table, where they are letter marks). Empty when every grade has its subject, or
// when the table is there but cannot be read (the start data tell that).
QString NotenOhneFach(ZeugnisKontext& k);
// Whether a slot's code of a subject table names no subject (empty, blank, "-  " or NUL), so
// that a grade on it stands beside no subject.
bool FachPlatzLeer(const QString& code);

// The checks before the card is filled, on the start data and the chosen template (v: its
// entry in the template table, nullptr for a template the table does not list). May set the
// report form's line count to the template's (a Gymnasium card whose form gives none).
QStringList VorabAbweichungen(ZeugnisKontext& k, const Vorlage* v);

// The refusals of the current pupil's card (AktSchueler, report parts) whose cause lies in his
// compulsory-elective rows and the course field of the fourth, or in the codes of his graded
// additional electives, which the secondary window edits: the checks of VorabAbweichungen on
// them, against the template his choice gives, without making the card. Empty where they give
// the card no cause (or no template fits).
QStringList WahlzeilenAbweichungen(VlGlobal& g);

// The current pupil's compulsory-elective rows whose graded subject his card prints on a named
// line of the template his choice gives, not on its elective line (WahlpflichtAufFestenZeilen):
// the row (1 to 4) to the line's printed name. Empty where no template fits.
QMap<int, QString> WahlpflichtZeilenNamen(VlGlobal& g);

// The finished card held against the pupil's data, read from the laid-out document by the
// template's grade places (ZeugnisKontext::Notenplaetze), blind to how its marks were filled:
//  - a place that prints a grade names a subject: not an empty or dashed subject place;
//  - a place that prints a grade names a subject of the pupil that has that grade, in the
//    form the card prints (digits only where the card prints digits): not another grade, not
//    a subject without a grade;
//  - every graded subject (subject table, compulsory electives and branches, additional
//    electives) stands on exactly one place with its grade (as many as the pupil has subjects
//    of its name), or, an elective lesson, in the computed remark's sentence word for word;
//  - no sentence in the program's wording gives an elective another grade;
//  - each remark the run put in stands whole at the template's first place of its name (as
//    found when the template was loaded, ZeugnisKontext::Bemerkplaetze), and nothing else does.
// One text per fault, naming subject, grade and place; empty for a sound card.
QStringList KartenInhaltAbweichungen(ZeugnisKontext& k, const Vorlage* v);

// A text as the checks compare sentences: the hyphenation's optional hyphens out, white space
// made single blanks, trimmed.
QString Vergleichstext(const QString& text);

} // namespace velto::render
