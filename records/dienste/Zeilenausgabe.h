#pragma once
// Line output of every list, label and line-printed report job: one line at a time to the
// printer, to the screen pager or to a text file, as element 1 of AusgabeGeraet says.
//
// The caller builds each line in a string of fixed width (150 characters for lists, 80 for
// positioned lines), hands it over and gets it back as blanks. A line that begins with the
// form feed (code 12) ends a page.
//
// Calling order of a list job: DruckEinstLaden and the margins; CourierPruefen (stop on
// false); DruckSchriftGroesse and the printer's font size; the choice window Drckwahl (stop
// when it answers 1); the lines (stop on -1); AusgabeAbschliessen.
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace velto {

class AusgabeArbeitsdatei;
class LinePrinter;

enum Ausgabeeinheit : qint16 { EinheitDrucker = 0, EinheitBildschirm = 1, EinheitDatei = 2 };

constexpr int ListenZeilenBreite = 150;
constexpr int ZeugnisZeilenBreite = 80;
constexpr QChar Seitenende = QChar(12);
constexpr double TwipsProCm = 567;

// The screen pager "Ausgabe an Bildschirm" as the line routines use it; the windows layer
// makes it through Ausgabestand::DrckScrFabrik. Making it empties its page.
class Seitenanzeige {
public:
    virtual ~Seitenanzeige() = default;
    // Appends the line and a line break to the page being collected.
    virtual void zeileAnhaengen(const QString& zeile) = 0;
    // Empties the page.
    virtual void leeren() = 0;
    // Shows the page modally until the user goes on ("&Weiter": true) or cancels
    // ("&Abbruch" or the window's close box: false).
    virtual bool seiteZeigen() = 0;
};

// The state of line output for the run, a state of its own beside the loaded data set.
struct Ausgabestand {
    // AusgabeGeraet(1..6), element 0 unused: 1 the unit (0 printer, 1 screen pager, 2 text
    // file), 3 the number of the open output file (0: none), 4 text-module list: -1 first
    // male form only, 5 labels: -1 with the lower remark lines. All zero after a data-set load.
    std::array<qint16, 7> AusgabeGeraet{};
    // The text file the user chose, while the job writes it: the lines go into a working file,
    // which the end of the job puts at the chosen name whole (AusgabeAbschliessen); a job whose
    // write failed leaves the chosen file as it was.
    std::shared_ptr<AusgabeArbeitsdatei> Datei;
    qint16 DruckSchriftGroesse = 0; // points of positioned lines; above 12 for one line only
    double DruckX = 0;              // twips from the left margin of the next positioned line
    double DruckY = 0;              // twips from the top margin of the next positioned line
    std::shared_ptr<Seitenanzeige> DrckScr; // the screen pager while a job shows pages
    std::function<std::shared_ptr<Seitenanzeige>(VlGlobal&)> DrckScrFabrik; // set by the windows layer
    // What the job is called in the names proposed for its output file ("Leistungsbilanz");
    // set by its opener, empty for a plain "Liste"; the end of the job empties it.
    QString Auftrag;
    // The run's PDF file in place of a missing printer (PdfStattDrucker): declined by the
    // user, or written outside the line printer (the remark document). Both end with the run.
    bool PdfAbgelehnt = false;
    bool PdfGeschrieben = false;
    // Set by a list whose lines are wider than the printer's even in the smallest font: its
    // printer lines are collected up to each page end and wrap together (ListenZeilenTeilen).
    // The end of the output prints what is left and clears it.
    bool ListenSammeln = false;
    QStringList ListenSammlung;
};
inline Ausgabestand& AusgabeZustand(VlGlobal& g) { return g.zustand<Ausgabestand>(); }
inline const Ausgabestand& AusgabeZustand(const VlGlobal& g) { return g.zustand<Ausgabestand>(); }

// One list line. Answers -1 when the user cancelled in the screen pager (the line is then
// left as it was) or when the line could not be put out (a printer failure, or a file
// write the user gave up on after the file-error box); otherwise 0 with the line reset to
// 150 blanks. On the printer a line wider than the paper wraps (ListenZeilenTeilen), its
// pieces on one page; while the list collects its lines (ListenSammeln) they are printed
// together at the page end.
qint16 ListenZeileAusgeben(VlGlobal& g, QString& zeile);

// How many characters of the printer's fixed-pitch font a line holds: a line exactly as wide
// as the printable width fits. What the lists' font is fitted to and where list lines wrap.
int ZeichenJeZeile(const LinePrinter& p);

// Where the part of a wrapped list line beyond the paper's edge goes on in the next line: after
// the lists' name column (15 characters and its separator).
constexpr int ListenFortsetzungEinzug = 16;

// List lines as printed on lines of `zeichen` characters: for each line its pieces, trailing
// blanks aside. While every line fits, each is one piece as it stands; a rule of dashes, which
// runs to the paper's edge, is always one piece, cut there. Otherwise the lines wrap together:
// all at the same columns, each chosen as far right as the paper allows where no line has a
// figure (what stands between blanks and colons) across it, so no figure is split and every
// continuation holds the same columns of every line, from the indent ListenFortsetzungEinzug
// on: a figure stays under its heading. Only a figure wider than a whole line is split.
// Continuations of blanks only are left out. Nothing of a line is lost.
QList<QStringList> ListenZeilenTeilen(const QStringList& zeilen, int zeichen);

// One positioned line: on the printer at x = ZgnRandLinks cm + DruckX, y = DruckY after
// ZgnRandOben cm has been added to DruckY (so the caller sets DruckY before every line),
// in DruckSchriftGroesse points; a size above 12 applies to this one line only. Screen and
// file as for list lines, except that the screen pager closes after each page. Answers as
// ListenZeileAusgeben; the line is reset to 80 blanks.
qint16 ZeugnisZeileAusgeben(VlGlobal& g, QString& zeile);

// The fixed-pitch font the lists are laid out for, from the printer's font list: "Courier
// New" where it is installed, else its metric twin "Liberation Mono"; empty when neither is.
QString ListenSchriftart(const QStringList& fonts);

// True when the printer offers the list font; it becomes the printer's font. Otherwise the
// message "Druckerschriftart Courier New nicht installiert!" / "Installieren!" and false.
bool CourierPruefen(VlGlobal& g);

// "&Ok" of the choice window Drckwahl for the chosen unit: the printer asks for the font
// (preselected: the list font in DruckSchriftGroesse; cancelling keeps the preselection),
// the text file asks for its name and opens it (number in AusgabeGeraet(3)). A place that
// cannot take the file (a link or folder at its name, a folder that opens but takes no new
// file) is refused as it is chosen, by the file-error box naming why, whose Retry asks for the
// place again. Answers 0 (Rueckgabe), or 1 when no output file could be opened.
qint16 DrckwahlOk(VlGlobal& g, qint16 einheit);

// The name proposed for a job's output file in the user's own folder ~/Zeugnisse/: the
// job's name made safe for a file name (empty: "Liste") and the suffix.
QString AusgabeVorschlag(const QString& auftrag, const QString& endung);

// Before a run on the printer (unit 0): where no printer is installed, asks once for the PDF
// file that takes the printer's place until the run ends (AusgabeAbschliessen), proposed as
// ~/Zeugnisse/<name>.pdf. `ganzeSeite`: the run lays a sheet out from its edge (labels),
// so the PDF page has no border. True when the output can go on (a printer, the run's PDF
// file, another unit); false when the user declined the file, and in the rest of the run
// without asking again. The line routines ask by themselves, under AusgabeZustand().Auftrag,
// when a job did not ask before its first line.
bool PdfStattDrucker(VlGlobal& g, const QString& name, bool ganzeSeite);

// The question of PdfStattDrucker, for every print that finds no printer: the PDF file
// proposed as ~/Zeugnisse/<name>.pdf, its path ending in ".pdf"; empty when declined. And
// the message at the end that names the file written. Where ~/Zeugnisse/ cannot be made, this
// and the text file of DrckwahlOk say why and propose the name in the home folder.
QString PdfStattDruckerErfragen(const QString& name);
void PdfStattDruckerNennen(const QString& pfad);

// Ends a job by its unit: the printer document is ended, the text file closed (and
// AusgabeGeraet(3) set to 0), the screen pager closed. A PDF file that stood in for the
// printer and a text file that holds the output are named to the user, where they lie.
// False when ending the printer document failed (the user has been told).
bool AusgabeAbschliessen(VlGlobal& g);

} // namespace velto
