#pragma once
// The renderer of one pupil's report card: start data, template choice and loading, then the
// steps that fill the template's text marks, each on a render context that holds the working
// values of the run. The remark steps and the output (preview, PDF, blank forms) plug in
// through ZeugnisSchritte.
#include "records/dienste/FEinstellung.h"
#include "reporttext/Formular.h"
#include "render/Kartenpruefung.h"
#include "render/Vorlagen.h"
#include "render/VorlagenWahl.h"
#include "render/ZeugnisDokument.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextTable>
#include <array>
#include <functional>
#include <optional>

namespace velto {
struct VlGlobal;
struct ZFormSatz;
}

namespace velto::render {

struct Vorlage;

// A remark place of the card: a table cell, known by its table itself and its row and column
// there (counted as TextFlow counts them), never by how many tables stand before it: a remark
// brings tables of its own into the card, and every table after it would take another number.
struct ZellOrt {
    QPointer<QTextTable> tabelle; // null: no place, or its table is no longer on the card
    int zeile = 0, spalte = 0;
    bool platziert() const { return !tabelle.isNull(); }
    bool operator==(const ZellOrt& o) const { return tabelle == o.tabelle && zeile == o.zeile && spalte == o.spalte; }
};

// A cell whose whole text (blanks trimmed) is a name the caller looks for, with that text.
struct TextZelle {
    ZellOrt ort;
    QString text;
};

// The working values of one run; they live until the renderer returns.
struct ZeugnisKontext {
    ZeugnisKontext(VlGlobal& g, ZeugnisDokument& dok) : g(g), dok(dok) {}

    VlGlobal& g;
    ZeugnisDokument& dok;
    int modus = 1;
    qint16 druckPos = 0; // the pupil's list position: names the card's PDF
    // The pupil's remark files up to the field index: data folder and
    // BemerkungsdateiAnfang of kind, class, list position and family name, set once when the
    // run starts; Bemerkungsdatei(k, i) adds the index.
    QString bemerkungsdateien;

    // The pupil's report parts as this run sees them: a copy, so that the subject-table
    // fallback "000" and the reordering of the compulsory electives never reach the caller.
    std::array<QString, 31> teile;
    // The pupil's own subject-table code when FspSt.DAT lacks it and "000" stands in for it
    // (teile[2]); messages name it, not "000".
    QString FehlenderFsp;
    QString teil(int k) const { return k >= 1 && k <= 30 ? teile[size_t(k)] : QString(); }

    // Start data
    QString AktFormular;
    FormFlags FormularFlags;
    // S_SCHULART trimmed; for a school type the template table adds, the program's own type
    // whose cards its cards are like, once the template is chosen.
    QString Schulart;
    qint16 BemZeilenOben = 0, BemZeilenUnten = 0;
    int FaecherzeilenGesamt = 0, ZeichenFaecher = 0, ZeichenNoten = 0;
    int NurRufname = 0, NameGesperrt = 0;
    QStringList FspFaecher; // slot k at k-1
    int FspAnzahl = 0;
    QString ZeugnisDatumText, Schulort, SchulName1, SchulName2, DenDieSchueler;

    // Template choice
    VorlagenWahlErgebnis wahl;
    QString Vorlagenname() const { return wahl.vorlagenname; }
    F_Einst_Block Feldlayout; // the section of Formularabschnitt, read for per-field cards
    // The template's grade places, paired when it is loaded; the last check reads the card
    // by them.
    QList<Notenplatz> Notenplaetze;

    // Remark cells (filled by the remark steps, read by the preview's write-back): entry i is
    // the cell of remark block or field i; not placed where the template has no place for it.
    std::array<ZellOrt, 16> Zellen{};
    // Each remark put into its cell (entry i as Zellen): the name of its place and its text,
    // whole, as it was composed. The last check reads the card at the template's own place of
    // that name against it.
    struct GesetzteBemerkung {
        QString platz;
        QString text;
    };
    std::array<std::optional<GesetzteBemerkung>, 16> BemerkTexte{};
    int LetzterZellIndex = 0;
    // Realschule: the empty text field that marks where the upper remark ends in the shared
    // cell; it moves with the user's edits in the preview. 0: none.
    int RSGrenze = 0;
    // Blank forms: 0 both pages, 1 page 1 only, 2 page 2 only (set by the caller of mode 3).
    int SeitenWahl = 0;

    // Notes collected while filling (a dropped compulsory elective), told once per card.
    QStringList hinweise;

    // The card is one of a batch that lists the cards it does not make
    // (ZeugnisSchritte::nichtErstellt).
    bool imStapel = false;
    // Why a step refuses the card for what is the pupil's own: his record holds grades his
    // subject table cannot place, neither his subject table nor "000" is there, his remark file
    // cannot be read or is refused, or his filled card is refused for the output. In a batch
    // the step puts the cause here, leaves Abbruch and the batch flag alone and returns false;
    // the run lists the card as not made and goes on with the next pupil. Alone the step shows
    // its message and fails as before, but for the grades without a subject and a remark longer
    // than its place, which the run tells alone as one card not made (a message naming the
    // pupil and the cause).
    QString abgelehnt;

    // Fills the first of the template's fields, in field order, whose text is still the mark
    // name; a mark the template lacks is passed over, and text put in by the run never counts
    // as a mark. Always true.
    bool TextMarkeSetzen(const QString& name, const QString& text);
    // The text the run first gave a mark, whether or not the template carries it; empty for
    // a mark the run has not set.
    QString MarkenWert(const QString& name) const { return m_werte.value(name); }
    // Empties every mark and remark place of the template the run has left unfilled, so that
    // no card prints a mark name; "Jahrgangsstufe" and "Eingangsstufe" are words of the card
    // and stay, and a cell of a remark's own table that reads "B1" is the remark's text.
    void UnbesetzteLeeren();
    // Takes out the tables of the template that this card leaves wholly unused, with the
    // caption line set right above them: a sample template serves cards of several rows (a
    // primary transfer report and a special school's), and what belongs to the others would
    // print as an empty table or box. A table counts as unused when it holds marks or the
    // remark places of the other kind of card (fields on a block card, blocks on a per-field
    // card), none of its marks was filled and none of the remarks placed in it has text. A
    // page head right above such a table (the other kind's page 2) goes along with it.
    // A remark's own tables are its text, never the template's. Call before UnbesetzteLeeren;
    // a remark cell in a table taken out is no longer placed.
    void UngenutzteTabellenEntfernen();
    // Marks that the template joins into a list by a separator of their own ("«Rel»;
    // «Deutsch_Zweit»", "«DUP1», «DUP2»"): a separator stays only between two marks that have
    // text, so that a card without one of them prints no list that ends, starts or stutters in
    // a separator. Call after UnbesetzteLeeren.
    void ListenTrennerBereinigen();
    // Remembers the marks and the remark places of the freshly loaded template, by name.
    void MarkenMerken();
    // The template's remark places as MarkenMerken found them, in document order: the cells
    // whose whole text is "ObereBem", "UntereBem", "DritteBem" or "B" and a number.
    const QList<TextZelle>& Bemerkplaetze() const { return m_bemerkPlaetze; }
    // The marks and remark places the last UnbesetzteLeeren emptied, in document order.
    QStringList geleert() const { return m_geleert; }
    // The template's fields by their mark names as MarkenMerken found them; a field leaves the
    // list when its mark is filled.
    const QHash<QString, QList<int>>& Markenfelder() const { return m_markenNachName; }

private:
    QSet<int> m_gesetzt;
    QSet<int> m_marken;
    // The template's fields by their text, in field order, each taken out when it is filled:
    // found once per card instead of searching every field for every mark. Field ids stay
    // the same while text goes in around them.
    QHash<QString, QList<int>> m_markenNachName;
    // The template's fields in its headers and footers (the head of the pages after the
    // first) by their text: the part (kopffuss) and the field, each taken out when it is filled.
    QHash<QString, QList<QPair<int, int>>> m_kopfMarken;
    QSet<int> m_kopfArten; // the parts that hold marks
    QHash<QString, QString> m_werte;
    QStringList m_geleert;
    QList<TextZelle> m_bemerkPlaetze;
};

// The steps that plug into the run: the remarks between the header
// and the wording marks, output after the last mark. Either may stop the card (false), with
// Abbruch set as it decides.
struct ZeugnisSchritte {
    std::function<bool(ZeugnisKontext&, qint16& abbruch)> bemerkungen;
    std::function<bool(ZeugnisKontext&, qint16& abbruch)> ausgabe;
    // Batch runs collect the notes of every card here and show them once at the end
    // (HinweiseZeigen); without a collector a card's notes are shown when it is done.
    QStringList* hinweisSammlung = nullptr;
    // Batch runs collect here the cards refused for what is the pupil's (ZeugnisStatus::
    // FaecherUnpassend); without a collector the message is shown at once.
    QStringList* nichtErstellt = nullptr;
};

enum class ZeugnisStatus {
    Gefuellt,     // the card was filled and handed to the output step
    OhneDatum,    // no report date: nothing rendered, Abbruch stays 0 so a batch goes on
    FaecherUnpassend, // the card is refused for what is the pupil's: no template fits him,
                      // the fixed subject lines do not fit his subject table, the upper remark
                      // holds text modules beyond the form's lines, the finished card does not
                      // show a graded subject with its grade or a remark whole at its place,
                      // his record holds grades that his
                      // subject table cannot place (NotenOhneFach), a remark is longer than
                      // its place takes; in a batch also (ZeugnisKontext::
                      // abgelehnt) neither his subject table nor "000" is there, his remark
                      // file cannot be read or is refused, or his card is refused for the
                      // output: nothing handed on (nothing output), one message naming pupil
                      // (and template) and why; Abbruch 0
    Abgebrochen,  // a failure with its message; Abbruch is -1
};

// Renders the current pupil (read by the caller) in mode 1 (preview), 2 (PDF) or 3
// (blank-form print). abbruch is set to 0 at the start and to -1 on a failure.
ZeugnisStatus ZeugnisDrucken(VlGlobal& g, int modus, qint16 druckPos, qint16& abbruch, ZeugnisDokument& dok,
                             const ZeugnisSchritte& schritte = {});

// Default remark-line counts of some report forms when either count is 0.
void BemerkFeldMasse(const QString& formular, qint16& oben, qint16& unten);
// The current pupil's report-form code and its remark line counts, twice the form's
// "Bemerkung oben" and "unten" (the form read into `satz`); both 0 when the form is missing.
QString FormularBemerkZeilen(VlGlobal& g, ZFormSatz& satz, qint16& oben, qint16& unten);
// The slots of the module list (report part 10) whose modules the card of the current pupil
// (AktSchueler) prints in its upper remark: the lines its report form gives, plus one.
int ObereBausteinPlaetze(VlGlobal& g);

// The steps, each usable alone on a prepared context.
bool StartDaten(ZeugnisKontext& k, qint16& abbruch);           // false: stop (see status)
// Choice, file check, load, margins, grade places: a template whose grade places cannot be
// paired with their subjects is told with the places and not used (abbruch -1).
// The template row the card of `k` (its form, school type and report parts set) is made from,
// into k.wahl, and k.Schulart made the program's own type a school type the template table
// adds is built like: the one choice of the card and of the entry window's warnings. False
// when no row fits.
bool VorlageWaehlen(ZeugnisKontext& k);
bool VorlageLaden(ZeugnisKontext& k, qint16& abbruch);
// The end of the message for a template that is not there to be read as a plain file at
// `datei` (as the program folder's files are read, through the file layer): " nicht vorhanden!
// Abbruch!" (a hidden file too), or what stands there instead (" ist keine gewöhnliche Datei,
// sondern eine benannte Pipe! Abbruch!", " ist eine Verknüpfung auf ..., die ins Leere führt!
// Abbruch!", " ist eine Verknüpfung auf ... außerhalb ihres Ordners ...! Abbruch!"), or why it
// cannot be read (": Sie haben keine Berechtigung dazu! Abbruch!"); empty when it can be read.
QString VorlageFehltGrund(const QString& datei);
VorlagenEingabe VorlagenEingabeAus(const ZeugnisKontext& k);
// How many electives marked "N" the card of the current pupil (AktSchueler, report parts)
// prints on lines of their own, two at most; the others reach the computed remark lines. Two,
// as on a card with such lines, when no template fits the pupil.
int EigeneWahlfachZeilen(const VlGlobal& g);
// Whether the program folder's files serve (ProgrammdateienFehler; within a run of many cards,
// the run's answer): else the one message that names the file and what the job that asks
// (`fuer`) does not make without it is given, and abbruch is -1. A card, or labels or a
// document that read the template table, ask before they begin anything.
bool ProgrammdateienDienen(VlGlobal& g, qint16& abbruch, ProgrammdateienFuer fuer);
// How many branch lines the card of the current pupil prints (0 also when no template fits).
int KartenZweigzeilen(const VlGlobal& g);
void KopfMarken(ZeugnisKontext& k);
void WortMarken(ZeugnisKontext& k);
void FaecherMarken(ZeugnisKontext& k);
// The title and closing sentence of a template that serves several report kinds, in the
// wording of the kind printed; the marks within that wording get what the run gave them.
// Call after the other mark steps.
void ArtWortlautMarken(ZeugnisKontext& k, const Vorlage& v);
// A page-2 head that the template starts on a page of its own stays there only while the
// first page's text ends on the first page: when a remark has run on past it, the head
// follows on the page the text reached, so that no page holds only the rest of a remark.
// Call once the card is filled.
void SeitenumbruchAnpassen(richtext::Document& d);
// A grade word its cell is too narrow for breaks at a syllable with a hyphen, as a person
// would break it, not within a syllable: where the pages break a grade place's word within
// it, optional hyphens go into its words at the breaks the syllable rules allow. What still
// breaks within a syllable the last check refuses.
//
// Both steps ask where a field's lines wrap. Allein: its paragraph is laid out alone in the room
// its cell gives it, as the formats tell it (the pages where they do not), so that the pages are
// laid out once, after the steps; Seiten: the pages tell it, laid out again after every change.
enum class Umbruchfrage { Allein, Seiten };
void NotenwoerterTrennen(ZeugnisKontext& k, Umbruchfrage frage = Umbruchfrage::Allein);
// The dashes of a line without a subject or grade stand on one line of their cell: where the
// cell is too narrow for them, as many are left as it holds (one at the least).
void FuellerEinzeilig(ZeugnisKontext& k, Umbruchfrage frage = Umbruchfrage::Allein);
// The two steps as a card takes them: each field laid out alone; where the pages, laid out after
// them, give a paragraph asked about another room than its formats told, the fields get their
// texts back and the steps are taken again asking the pages.
void NotenwoerterUndFueller(ZeugnisKontext& k);
// Whether NotenwoerterUndFueller lays the fields out alone (on by default; off, it asks the
// pages as the steps did before); gives what it was. For tests that hold the two ways against
// each other.
bool FelderAlleinLegen(bool an);
// Cards on which NotenwoerterUndFueller took its steps again asking the pages (a room the formats
// told was not the one the layout gave), in this process.
quint64 FelderSeitenGefragt();
// The sub-areas of German of the pupil's subject table, in order: the values of the keys D_1,
// D_2, ... (DZ_1, ... for a table whose code ends in "RZ") of the sub-point section that the
// block names (key "unterpunkteBlock"), up to the first number missing. nullopt when the block
// names no section or it cannot be read.
std::optional<QStringList> Unterpunkte(ZeugnisKontext& k, const F_Einst_Block& block);
// Sets "DUP" & n from the sub-point section that the block names (key "unterpunkteBlock").
void UnterpunkteEinfuegen(ZeugnisKontext& k, const F_Einst_Block& block);

// One message for the notes collected over a batch; nothing when there are none.
void HinweiseZeigen(const QStringList& hinweise);
struct Laufbericht;
// Where the program shows the list at the end of a run of cards (title, the run pupil by
// pupil): a window that fits the screen, scrolls and lets the text be copied. Without one,
// message boxes.
using StapelListeFenster = std::function<void(VlGlobal& g, const QString& titel, const Laufbericht& bericht)>;
void StapelListeFensterSetzen(StapelListeFenster fenster);
// The text file of that list in the data folder, beside the folders of the cards' PDFs.
QString NichtErstelltDatei(const VlGlobal& g);
// The text of that file after a run (lines end in CR LF): its first line, then the cards the
// run did not make under a head of the run's date and time and the class, one head per
// class in the run's order, then the runs of the same day the file had (`bisher`), the
// newest first. A list of another day is dropped; empty when nothing is left to list.
// `klassen`: the data set's class names, by which a refusal's class is read whole (a name
// may hold blanks); without them a refusal's first word is its class.
QString NichtErstelltListe(const QString& bisher, const QStringList& nichtErstellt, const QDateTime& lauf,
                           const QStringList& klassen = {});
// The end of a batch: the cards not made are put in front of NichtErstelltDatei (the day's
// earlier lists stay in the file, one of an earlier day is removed). The file is an output
// file (platform/journal/Ausgabe.h): a link or anything but a file at its name is neither read,
// nor written through, nor removed, and is named where the list would be named.
// With the run's list (`bericht`) and a list window, the window shows it, pupil by pupil, with
// the file named, whenever there is more to tell than the cards made. Otherwise the cards not
// made, named with the file, followed by the notes, go into the list window or a message; or
// the notes alone into a message; nothing when both are empty.
void StapelMeldungenZeigen(VlGlobal& g, const QStringList& nichtErstellt, const QStringList& hinweise,
                           Laufbericht* bericht = nullptr);
// The remark files of the pupil's report kind, class and list position under another family
// name than his, for fields whose text the card takes from his remark files (the blocks his
// record marks as his own text, every field of a per-field card) where his own file is missing
// or holds no text of its own (nothing, or the empty-field mark): their names. Call once the
// template is chosen and its field section read.
QStringList BemerkungenUnterAnderemNamen(const ZeugnisKontext& k);
// The pupil as messages name him: class, family name, call name. The list of cards not made
// groups its lines by their first word, the class.
QString SchuelerBezeichnung(const VlGlobal& g);

} // namespace velto::render
