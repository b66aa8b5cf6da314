#pragma once
// The table of report-card templates, read from its readable source (UTF-8 text, see
// data/program/Zeugnisse/Vorlagen.txt): per template file the decision-table rows that
// choose it, its title and wording, and per settings section the captions of its remark
// fields. From the rows follow the text marks and remark cells a file must carry; the
// builder lays the sample forms out from it and the checker holds files against it.
#include "records/dienste/FEinstellung.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::render {

// Page geometry of every template (A4, twips).
inline constexpr int VorlagePapierBreite = 11906;
inline constexpr int VorlagePapierHoehe = 16838;
inline constexpr int VorlageRandLinks = 1134;
inline constexpr int VorlageRandRechts = 1134;
inline constexpr int VorlageRandOben = 851;
inline constexpr int VorlageRandUnten = 851;
// Text width of a remark block: the scratch control in which the renderer composes it.
inline constexpr int BlockTextBreite = 9015;

// One row of the template choice that leads to a file.
struct VorlagenZeile {
    QString schulart;        // "GY", "RS", "VS", "SVS" or one the table declares
    QString bauart;          // the program's own school type whose cards this row's are like
    QString arten;           // report kinds of the row, e.g. "ZJ"
    QString abschnitt;       // Formularabschnitt; empty for block templates
    bool dreiBloecke = true; // remark blocks (true) or per-field cells B0..Bn
    bool notenMarken = false;
    int fachzeilen = 0, zweigzeilen = 0, zusatzzeilen = 0;
    QString klassenart;      // "MK", "PK", "EX", "V" (EIGNUNG5 1) or empty
    int stufeVon = 1, stufeBis = 13; // grade levels the row can take
};

struct Vorlage {
    QString datei;               // file name in Zeugnisse/
    QString titel;               // "Jahreszeugnis", ...
    // A template that the choice gives to cards of several report kinds has its title and
    // closing sentence per kind (titel[J]=, schluss[J]=): the file then carries the marks
    // ArtTitelMarke (and ArtTitelMarke2 on page 2) and ArtSchlussMarke, which the renderer
    // fills with the wording of the kind it prints, the marks in that wording filled as on the
    // card. A kind without a closing sentence gets none.
    QMap<QChar, QString> titelJeArt;
    QMap<QChar, QString> schlussJeArt;
    QStringList kopf;            // lines under the title (may hold marks)
    QStringList texte;           // paragraphs before the grades (may hold marks)
    QStringList schluss;         // paragraphs after the remarks (may hold marks)
    QList<VorlagenZeile> zeilen;
    int faecherzeilen = 0;       // GY: the report form's subject-line count the form is laid for
    QStringList faecher;         // GY, RS: names of the fixed subject lines
    // Per fixed subject line from line 1 on, the subject codes of the pupil's subject table
    // that line stands for (compared trimmed, case-insensitive); an empty entry is not
    // checked. Empty: the card's lines are not held against the subject table. The fixed
    // lines are the named subjects (faecher), the grade table of a per-field card with grade
    // marks (slots 1 to 8), and on the other cards with subject lines line 1, which is
    // religion or ethics whatever the table says.
    QList<QStringList> fachcodes;
    // The card carries no grades (a verbal report whose row still fills grade marks): the
    // template has no grade table.
    bool ohneNoten = false;
    QStringList pflicht;         // a file without rows: the marks it must carry
    double blockHoehe = 3.0;     // cm, height of each remark block cell
};

inline constexpr auto ArtTitelMarke = "Zeugnistitel";
inline constexpr auto ArtTitelMarke2 = "Zeugnistitel2";
inline constexpr auto ArtSchlussMarke = "Schlusssatz";

// The report kinds of the rows that choose a template, in the order they first appear.
QString zeugnisarten(const Vorlage& v);
// The wording of a template for a report kind: the kind's own title and closing sentence where
// the template has them per kind, else its one title and no closing sentence of a kind.
QString titelFuer(const Vorlage& v, QChar art);
QString schlussFuer(const Vorlage& v, QChar art);

struct FeldBeschriftung {
    QString text;       // caption (may hold marks)
    bool links = false; // beside the field (true) or above it
};

// The school types whose cards the program lays out and fills in a way of their own.
inline const QStringList& EigeneSchularten()
{
    static const QStringList s{QStringLiteral("GY"), QStringLiteral("RS"), QStringLiteral("VS"), QStringLiteral("SVS")};
    return s;
}

struct VorlagenTabelle {
    QList<Vorlage> vorlagen;
    QMap<QString, QMap<int, FeldBeschriftung>> felder; // section -> field -> caption
    // School types the table adds (schulart=BS|VS): each is laid out and filled like one of
    // the program's own.
    QMap<QString, QString> schularten;

    const Vorlage* finde(const QString& datei) const;
    // The program's own school type whose cards those of a school type are like: the type
    // itself, the one the table declares it like, or empty for a type the table does not know.
    QString bauart(const QString& schulart) const;
    // The choice for a school type the table adds: the first row of its type whose report
    // kinds hold the kind, whose class kind (if it names one) is the pupil's and whose grade
    // levels hold the pupil's; nullptr when none does.
    const VorlagenZeile* zeileFuer(const QString& schulart, const QString& art, const QString& klassenart, int stufe,
                                   const Vorlage** vorlage = nullptr) const;
};

// Reads the table from its source text; on a fault the error names the line.
std::optional<VorlagenTabelle> leseVorlagenTabelle(const QString& text, QString* fehler = nullptr);
// A table that cannot be read or has a fault: *fehler "<file>: <why>", *grund the why alone
// (what stands there, in the plain-file reader's words, or the line and its fault).
std::optional<VorlagenTabelle> ladeVorlagenTabelle(const QString& pfad, QString* fehler = nullptr, QString* grund = nullptr);
// The table shipped in the program folder (Zeugnisse/Vorlagen.txt), read again only when the
// file changes; nullptr when the folder has none or it cannot be read, and *grund says why.
const VorlagenTabelle* ProgrammVorlagenTabelle(const QString& prgPfad, QString* grund = nullptr);
QString ProgrammVorlagenTabellenPfad(const QString& prgPfad);

// The files of the program folder every card is made from, and the labels and the remark
// document that print a card's computed lower remark: the template table (read whole, and
// holding every template the choice can name: one cut short lacks the last), and the settings
// file (holding every section the table's rows name). Empty when they serve; else what keeps
// them from serving: the file named with what stands there or what it lacks (the message the
// user reads is ProgrammdateienMeldung's). Asked before the first card or label of an
// operation is begun, so that no card is refused for what a damaged program folder makes of
// it. The answer is kept for the two files as they stand (the file each name leads to, its
// size, rights and times): asked again while neither changed, the files are not read again.
QString ProgrammdateienFehler(const QString& prgPfad);
// What a job that asks ProgrammdateienFehler makes; the class lists of grades, averages and
// balances read neither file and are made without them.
enum class ProgrammdateienFuer { Zeugnisse, Bemerkungsetiketten, Bemerkungsdokument };
// The message of ProgrammdateienFehler's answer `fehler` to the job that makes `fuer`: the file
// and why, what this job does not make without it, and what to do.
QString ProgrammdateienMeldung(const QString& fehler, ProgrammdateienFuer fuer);
// How often ProgrammdateienFehler has been asked in this process: a run of many cards or lists
// asks once.
quint64 ProgrammdateienGefragt();
// How often ProgrammdateienFehler has read the files in this process: once more only after one
// of them changed.
quint64 ProgrammdateienGelesen();

// The settings file as text (the UTF-8 source or the shipped Windows-1252 file), read
// section by section as the program's settings reader does.
class Einstellungen {
public:
    Einstellungen() = default;
    explicit Einstellungen(const QString& text);
    // Reads a file; Windows-1252 unless it is valid UTF-8.
    static std::optional<Einstellungen> lade(const QString& pfad, QString* fehler = nullptr, QString* grund = nullptr);
    std::optional<F_Einst_Block> abschnitt(const QString& name) const;
    QStringList zeilen() const { return zeilen_; }

private:
    QStringList zeilen_;
};

// The marks written «Name» in a text, in order.
QStringList markenImText(const QString& text);

// What a file must carry: each text mark with the number of times it stands (1, or 2 where
// the renderer's fill order relies on a second one), and its remark cells in order.
struct Erwartung {
    QMap<QString, int> marken;
    QStringList bemerkZellen;                  // ObereBem, UntereBem, DritteBem, B0, B1, ...
    QMap<QString, QPair<double, double>> feldGroesse; // "B3" -> width, height in cm
    int ersteFeldZweiteSeite = -1;             // first B field of page 2; -1: none
    QStringList fehler;                        // rows whose sections are missing or disagree
};
Erwartung erwartung(const Vorlage& v, const VorlagenTabelle& t, const Einstellungen& e);

// Captions of the B fields of a template: from the sections of its rows, the first first.
QMap<int, FeldBeschriftung> feldBeschriftungen(const Vorlage& v, const VorlagenTabelle& t);

// The marks that follow from the rows alone (without the wording of the texts).
QMap<QString, int> zeilenMarken(const Vorlage& v, const Einstellungen& e);

// Whether a row's card prints the fixed grade table of the per-field cards (slots 1 to 8
// under fixed subject names), and its number of lines.
inline constexpr int NotenTabellenZeilen = 8;
bool hatNotenTabelle(const Vorlage& v, const VorlagenZeile& z);
// Whether a template puts grades beside subject names it does not take from the pupil's
// table: such a template must name the subject of each of those lines (fachcodes).
bool hatFesteFachzeilen(const Vorlage& v);

} // namespace velto::render
