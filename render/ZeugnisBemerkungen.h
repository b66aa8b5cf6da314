#pragma once
// The remark step of the renderer: the pupil's verbal remarks into the remark cells of the
// card. Templates with remark blocks carry "ObereBem", "UntereBem" and (special schools)
// "DritteBem"; the others carry one cell per remark field, "B0", "B1", ... Each text is
// composed in a scratch document first (a remark file, the text modules, the computed
// lines) and then put into its cell with its formats.
//
// A placeholder is the whole text of a cell: "B1" never takes the cell of "B10", and since
// every cell is found before any text goes in, a remark that happens to contain "B1" or
// "UntereBem" never takes the place of a later placeholder. A cell is held by its table
// itself (ZellOrt), so the tables a remark brings into the card move no later place.
#include "render/ZeugnisDrucken.h"

#include "platform/richtext/Document.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace velto::render {

// The table cells whose whole text (blanks trimmed) `passt` takes, with that text, in document
// order: found by their paragraphs' own text, so that a cell's text is read only where one of
// its paragraphs is such a text; a nested table's cells are cells of their own table.
QList<TextZelle> ZellenMitText(const richtext::TextFlow& f, const std::function<bool(const QString&)>& passt);

// The cells whose whole text is one of the names, the first in document order for each. Names
// that stand as a paragraph of their own outside any table go to *ausserhalb, so that the
// caller can report them instead of writing into another cell.
QHash<QString, ZellOrt> PlatzhalterZellen(const richtext::TextFlow& f, const QStringList& namen,
                                          QStringList* ausserhalb = nullptr);

// Where a place's cell stands in the flow now: the number its table has among the flow's
// tables (0: the table is not in the flow), and the cell's first position (from 0) and
// length; anfang -1 when there is no such cell.
int Tabellennummer(const richtext::TextFlow& f, const ZellOrt& ort);
struct Zellbereich {
    int anfang = -1, laenge = -1;
    bool da() const { return anfang >= 0 && laenge >= 0; }
};
Zellbereich ZellBereich(const richtext::TextFlow& f, const ZellOrt& ort);

// Replaces the cell's content in the card's body by the whole body of the scratch document
// with its character and paragraph formats, its tables and pictures. The scratch document's
// fields (a remark's page numbers, merge fields, links) become fields of the card with ids of
// their own, so that they never stand for a mark or grade place of the template. False when
// the cell does not exist.
bool ZelleFuellen(richtext::Document& karte, const ZellOrt& ort, richtext::Document& quelle);

// Whether a remark fits its field: laid out at the field's width, its height stays strictly
// below the field's space limit (both in cm). The text has been read at the field's width
// (FeldbreiteSetzen), where the read laid it out within the bounds of every document.
bool BemerkungPasst(richtext::Document& text, double breiteCm, double hoeheCm);
// Gives a scratch document the width of a remark field (cm) and no margins: a remark file read
// into it is laid out, and refused for length or cost, at the width it is measured at.
void FeldbreiteSetzen(richtext::Document& text, double breiteCm);

// The longest text a remark block, and a remark field, takes whole. A longer one refuses the
// card: printed, it would be cut.
inline constexpr int BlockZeichenMax = 20001;
inline constexpr int FeldZeichenMax = 8001;

// The name of the place of remark block or field `index` on a card: with remark blocks
// "UntereBem" (0), "ObereBem" (1, not on a Realschule card, whose lower place takes both) and
// "DritteBem" (2, special schools only); with fields "B" and the index. Empty where the card
// has no such place.
QString BemerkPlatzName(bool bloecke, const QString& schulart, int index);

// The remark blocks (upper, lower, third) by school type. Where the lower remark is the
// teacher's own text, the graded electives without a line of their own
// (WahlfachSaetzeOhneZeile) whose sentence the text does not hold word for word get it after
// the text, before its closing empty-field mark: a teacher's sentence never stands for a grade.
bool BemerkBloecke(ZeugnisKontext& k, qint16& abbruch);
// The per-field remarks of the settings section Formularabschnitt (Feldlayout). A field
// without a remark file prints " -/-", what the entry window shows and saves in a field nobody
// filled: the cards of a class print their untouched fields alike, whether or not anybody
// opened the pupil.
bool BemerkFelder(ZeugnisKontext& k, qint16& abbruch);
// The step as the run calls it: blocks or fields, as the template choice says.
bool Bemerkungen(ZeugnisKontext& k, qint16& abbruch);

// The empty-field mark as the remark step appends it to a text it composes, after a blank;
// the write-back of a card takes it off again.
QString LeermarkeAmEnde();

// The computed lower remark of the current pupil as a card prints it: the lines on electives,
// promotion and the other notes, each without its outer blanks and joined by one blank (a line
// feed stands alone). `wahlfachNoten` is report part 5; `eigeneZeilen` the card's lines for
// electives marked "N", whose electives the text leaves out (EigeneWahlfachZeilen). *vorhanden:
// whether there is any line.
QString BerechneteUntereBemerkung(VlGlobal& g, QString wahlfachNoten, int eigeneZeilen, bool* vorhanden = nullptr);

// A sentence of the computed lower remark on an elective lesson with a grade that has no line
// of its own on the card (WahlunterrichtSatz): its code, the sentence, and its place among the
// pupil's electives with a grade (from 1; the first ones take the card's elective lines).
struct WahlfachSatz {
    QString code;
    QString satz;
    int rang = 0;
};
// Those sentences of the card of the run, in the electives' order: the graded electives
// marked "N" beyond the card's elective lines and not on a named line of the template.
QList<WahlfachSatz> WahlfachSaetzeOhneZeile(ZeugnisKontext& k);

// Whether a remark file is there for the card: anything at its name but a hidden file.
bool BemerkungsdateiDa(const QString& pfad);

// The file of remark block or field `index` of the pupil the run renders (k.bemerkungsdateien).
QString Bemerkungsdatei(const ZeugnisKontext& k, int index);

} // namespace velto::render
