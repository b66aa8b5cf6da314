#pragma once
// What one pupil of a class is, for the read-back's comparison of three states: what he went
// out with (the export's checksums, AUSZUG.SUM), what the central data set holds now, and what
// came back. A pupil is his record, the personal remark lines it names and his remark files.
//
// He is compared by what a person sees of him in the entry window or on the card, part by
// part: each field of his record, each grade, each remark block with its remark lines, each
// remark file. Forms shown alike are one value: a grade place beyond his subject table shows
// nothing, whether it holds "." or "-"; an unset sport exemption (blank) shows as "0"; an empty
// module slot is empty whether it was never written (blanks) or written empty; a remark field
// without a file shows the empty-field mark, as one whose file holds the mark alone; a flag
// beside the fourth compulsory-elective row is set by "1" alone, and "0", a blank or a
// character of that row's code there all show it not set. Forms shown differently stay
// apart: "." (no grade yet) and "-" (no grade box) where the table has a subject. A module is
// seen by its key, whatever its place in the library; a remark line by its text, whatever its
// record number.
//
// AUSZUG.SUM begins with the line "AUSGABE;" export id ";" and "EIGEN" or "WEITERGEGEBEN":
// which export the checksums are of, and whether the data set that wrote the file determined
// them from its own pupils (EIGEN) or hands on those it received with its class. Then it holds
// one line per pupil of the class: pupil number ";" checksum of the whole ";" "2" ";" his
// parts, each as key "=" short checksum of what it shows, separated by ",". Files of older
// exports are read as well: without the first line they name no export; with parts but
// without the "2" their checksums are of the stored bytes; a line that ends after the whole's
// checksum tells only that a side changed the pupil, not what.
#include "platform/journal/Datenordner.h"
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/ZeigeZeugnis.h"
#include "shell/Datensatzdateien.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

namespace velto {

struct FspFaecher;
struct VlGlobal;

inline constexpr const char* AuszugStandDatei = "AUSZUG.SUM";
// The longest line a pupil can need and what a file of `schueler` pupils can need at most
// (AuszugStandHoechstZeile, AuszugStandHoechstGroesse): shell/Datensatzdateien.h.

// The part of a remark file's name that names its pupil (as BemerkungsdateiZerlegen gives it).
QString SchuelerSchluessel(const QString& klasse, int listenPos, const QString& familienname);

// The remark files of one folder, listed once and grouped by the pupil their names give; only
// names of the remark files' form, of a kind and field a pupil can have.
class Bemerkungsverzeichnis {
public:
    explicit Bemerkungsverzeichnis(const QString& ordner);
    // Only those of the class `klasse` (its name as the class directory holds it): the names
    // that begin with a kind and the class's part, asked of the folder's reading by those
    // beginnings, so that a large school's folder costs what the class's files cost.
    Bemerkungsverzeichnis(const QString& ordner, const QString& klasse);
    const QString& ordner() const { return m_ordner; }
    // The folder as it was opened for its listing: each of its files is read from it, never
    // looked up by a path again.
    const OffenerOrdner& offen() const { return m_offen; }
    // The file names of the pupil's remark files, in the order of their case-folded names.
    QStringList von(const QString& klasse, int listenPos, const QString& familienname) const;
    // The pupils (SchuelerSchluessel) that have remark files here.
    QStringList schueler() const { return m_nachSchueler.keys(); }
    // What stands at a remark file's name of the pupil and is not read as one (no plain file, a
    // link out of the folder, larger than a remark file can be), each as NichtGenommenZeile
    // names it (DateiLesen.h); such a name is not among von()'s.
    QStringList abgelehnteVon(const QString& klasse, int listenPos, const QString& familienname) const;
    // The same for every pupil.
    QStringList abgelehnte() const;

private:
    void aufnehmen(const QStringList& namen);

    QString m_ordner; // ending in "/"
    OffenerOrdner m_offen;
    QHash<QString, QStringList> m_nachSchueler;
    QHash<QString, QStringList> m_abgelehnt;
};

// A file of the folder, found whatever the case of its name; only read, never created, and
// only a plain file within what a file of its kind can hold. False when it is not there as
// such a file or cannot be read.
bool OrdnerDateiLesen(const QString& ordner, const QString& name, QByteArray& inhalt);

// The plain text of a remark file as the entry window shows it; nothing when it cannot be read
// as rich text, or where no text can be laid out (a program without a display).
std::optional<QString> BemerkungsdateiKlartext(const QString& pfad);

// The module order of the data set in `ordner` with its keys: its module index and module file
// read once each, and the index loaded and checked from those bytes, so that the folder is
// never written nor read again. False when the folder holds no module index or it is unsound.
bool BausteinFolgeLesen(const QString& ordner, BemerkFolge& folge);

// What gives a pupil's stored values their meaning in a data set: its subject tables (the
// places each uses and their subjects), its subjects' names, its school type, and its text
// modules by list position. A subject table it lacks leaves every grade place counting; a
// module position without a module shows an empty line.
class Schuelersicht {
public:
    Schuelersicht() = default;
    // The subject tables, subjects and school record of the data set in `datenOrdner`, with
    // the modules of `bausteine` (the data set's own, or another library whose positions the
    // records name).
    Schuelersicht(const QString& datenOrdner, const BemerkFolge& bausteine);

    // The subject table of that key as the entry windows unpack it; nullptr when unknown.
    const FspFaecher* tabelle(const QString& schluessel) const;
    // A subject's name for the user; the code itself when the subject file lacks it.
    QString fachName(const QString& code) const;
    // The key of the module at a list position; empty when there is none.
    QString baustein(int position) const;
    // The same data set with the modules of another library.
    Schuelersicht mitBausteinen(const BemerkFolge& bausteine) const;
    // The name of remark field `nr` as the entry window of this pupil's report of kind `art`
    // labels it (for his own kind as it captions the field for him, FeldVorgaben::namen);
    // empty where that window is not known.
    QString bemerkungsfeldName(const SchuelerSatz& schueler, const QString& art, int nr) const;

    // What reads the pupil's fourth compulsory-elective row besides its bytes, as his window and
    // card read it (records/Wahlpflichtzeilen.h): his course field WAHLPFLICHTF4 where the
    // school type's course field names that row, and the subject file's codes.
    WpflKurs viertesKurs(const SchuelerSatz& schueler) const;
    // Whether the course field names the fourth row at this data set's school type.
    bool viertesMitKursfeld() const;
    // The school as the fourth row's writer knows it: its type, the codes its subject file
    // knows and those the pupil editor's course box offers (its compulsory electives).
    WpflSchule wpflSchule() const;

    // What the pupil's entry window shows him beyond its fixed labels, as the window's own
    // logic makes it (FensterVorgabenVon); nullopt where it is not known.
    using Vorgaben = std::function<std::optional<FeldVorgaben>(const SchuelerSatz& schueler)>;
    Schuelersicht mitVorgaben(Vorgaben vorgaben) const;
    std::optional<FeldVorgaben> vorgaben(const SchuelerSatz& schueler) const;

private:
    QString m_schulart;  // of the school record, trimmed
    QString m_schuljahr; // S_SCHULJAHR
    QHash<QString, FspFaecher> m_tabellen; // subject table key (upper case) -> its places
    QHash<QString, QString> m_fachNamen;   // subject code (upper case) -> name
    QSet<QString> m_fachCodes;             // subject codes as the subject file holds them, three characters
    QSet<QString> m_wpflCodes;             // those of compulsory electives, alike
    BemerkFolge m_bausteine;
    Vorgaben m_vorgaben;
};

// The FeldVorgaben of a pupil's window as the window's logic makes them on the data set loaded
// in g, once per record; the whole of g is as it was after each call (VlStandKlammer).
Schuelersicht::Vorgaben FensterVorgabenVon(VlGlobal& g);

// What a person sees of one pupil, part by part. A part's key is that of AUSZUG.SUM: "F" and
// the field for a field of the record, "Z" and the position for a part of the report data,
// "N" and the place for a grade, "B", the report kind and the field for a remark file.
struct SchuelerAnsicht {
    struct Teil {
        QByteArray wert; // what is compared: the value as shown; a remark file's content
        QString text;    // the value for the user; empty for a remark file
        QString datei;   // a remark file's path (the first, when several names differ in case)
        int dateien = 0;  // a remark part's files (several when names differ in case)
        // A remark file that holds exactly what the pupil's window pre-fills in its field (a
        // first save writes that text into the new file): nothing anyone typed. Shown as no file
        // is, and a side holding it where the pupil went out without a file changed nothing.
        bool vorbelegt = false;
        bool operator==(const Teil& o) const { return wert == o.wert; }
    };
    QMap<QString, Teil> teile;
    // Remark files that hold the empty-field mark alone, shown as no file is and so no part, by
    // the key their part would have: whether the mark is what the pupil's window pre-fills there
    // (nothing anyone typed) or a field someone emptied.
    QMap<QString, bool> leermarken;
    QByteArray abdruck; // the checksum of all parts, 64 hex digits
    // A part's value as an export of an earlier version of the program compared it, where that
    // differs from `teile`: the compulsory-elective rows read without the course field. Only to
    // tell a part unchanged since such an export.
    QMap<QString, QByteArray> frueher;
    bool operator==(const SchuelerAnsicht& o) const { return teile == o.teile; }
};

// The pupil at list position `listenPos` of `klasse` as a person sees him: his record `satz`,
// the lines of `zeilen` (a BEMPERS.DAT) it names, by their text, and his remark files in
// `dateien`, given their meaning by `sicht`. The same pupil gives the same view in the central
// data set and in a class data set.
SchuelerAnsicht SchuelerAnsichtBilden(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                      const QString& klasse, int listenPos, const Schuelersicht& sicht);

// Whether two views of a pupil show him alike: each part alike, a remark file that holds only
// its pre-fill (Teil::vorbelegt) counting as no file, and two files of the same content alike
// whichever side's pre-fill they hold.
bool GleichGezeigt(const SchuelerAnsicht& a, const SchuelerAnsicht& b);

// How a line of AUSZUG.SUM holds a pupil.
enum class StandForm {
    Ganz,      // only the whole's checksum (an older export)
    Bytes,     // the parts' checksums of their stored bytes (an older export)
    Bedeutung, // the parts' checksums of what they show
};

struct SchuelerStand {
    StandForm form = StandForm::Bedeutung;
    QByteArray abdruck;              // the whole, 64 hex digits
    QMap<QString, QByteArray> teile; // key -> 8 hex digits; empty for StandForm::Ganz
};

// The state a view gives, as AUSZUG.SUM holds it.
SchuelerStand SchuelerStandVon(const SchuelerAnsicht& a);
// The state of the stored bytes, as an older export wrote it (StandForm::Bytes): the record
// (the record numbers of the personal remark lines left out), the lines by content and the
// remark files. Only to read an older export's lines.
SchuelerStand SchuelerStandNachBytes(const QByteArray& satz, const QByteArray& zeilen, const Bemerkungsverzeichnis& dateien,
                                     const QString& klasse, int listenPos);

// The line of AUSZUG.SUM for a pupil.
QString AuszugStandZeile(qint32 schuelerNr, const SchuelerStand& s);

// Where the checksums of an AUSZUG.SUM come from.
enum class AuszugHerkunft {
    Unbekannt,     // the file names no export (an older program's)
    Eigen,         // the exporting data set determined them from its own pupils
    Weitergegeben, // it hands on those it received with its class
};
// A new export's id: 32 hex digits from the system's random source, so no one can guess it.
QByteArray NeueAuszugKennung();
// The first line of AUSZUG.SUM.
QString AuszugKopfZeile(const QByteArray& kennung, AuszugHerkunft herkunft);
// The checksum of the pupils' lines of an AUSZUG.SUM (without their line ends and without the
// first line), 64 hex digits: what the exporting data set records of an export, and what a
// read-back compares.
QByteArray AuszugZeilenAbdruck(const QList<QByteArray>& zeilen);
// A received AUSZUG.SUM as the data set hands it on: its first line says so; the pupils' lines
// and a file without a first line stay as they are.
QByteArray AuszugWeitergeben(const QByteArray& datei);

// AUSZUG.SUM as read: which export it names, each pupil's state by pupil number, and the
// checksum of the pupils' lines.
struct AuszugStand {
    QByteArray kennung; // empty when it names no export
    AuszugHerkunft herkunft = AuszugHerkunft::Unbekannt;
    QHash<qint32, SchuelerStand> schueler;
    QByteArray abdruck;
};

// Reads AUSZUG.SUM as a stream. Nothing, with *grund for the user, when it is larger than the
// lines of `schueler` pupils and the first line can be, holds more pupils' lines than that, a
// line of another form, or a pupil twice; nothing is read beyond that bound.
std::optional<AuszugStand> AuszugLesen(QIODevice& datei, int schueler, QString* grund);
// The same, the pupils' states only.
std::optional<QHash<qint32, SchuelerStand>> AuszugStandLesen(QIODevice& datei, int schueler, QString* grund);

// --- One pupil between the two sides ---

// One part of a pupil: whether each side changed what it shows since the export, and whether
// the two sides show the same now.
struct TeilVergleich {
    bool zentral = false;
    bool lehrer = false;
    bool gleich = true;
};

// Each part of a pupil by his three states: `aus` what he went out with (nullptr: not known;
// then no side can be told unchanged, and every part the sides show differently counts as
// changed on both), `zent` and `rueck` the two sides now. For an older export's line (StandForm::Bytes
// or Ganz) `zentBytes` and `rueckBytes` are the two sides' states in that form: a side whose
// bytes are what went out did not change the part; one whose bytes differ changed it when it
// shows otherwise than the other side, which is then known to show what went out.
QMap<QString, TeilVergleich> TeileVergleichen(const SchuelerAnsicht& zent, const SchuelerAnsicht& rueck,
                                              const SchuelerStand* aus, const SchuelerStand* zentBytes = nullptr,
                                              const SchuelerStand* rueckBytes = nullptr);

enum class Seite { Zentrale, Lehrer };

// Where each part of a pupil comes from. Parts both sides show alike need nothing. A part one
// side changed comes from that side; a part both changed to different values is in `strittig`
// until the user chose. Parts that are one field for the user are compared and taken as one:
// the compulsory-elective rows, each row's subject (its code, read with the course field that
// completes the fourth) with its grade; the two reading flags, one choice of none, dyslexia or
// reading weakness; the foreign languages with the marks of those given up. Such a field is
// changed by a side that changed any of its parts: changed on one side, all its parts come
// from that side; changed on both and shown differently, it is asked about whole, so that the
// merged record never holds a row's grade beside a subject no side gave it, nor both flags
// where neither side had them. Parts that hold their meaning only together (the report kind,
// the subject table, the grades and what depends on them; an elective and its grade) are
// decided together when the two sides differ in the part the others depend on, or when the
// merged grades would go with one side's computed average: then all of them that differ come
// from one side, and they are `strittig` when both sides changed any of them.
struct Zusammenfuehrung {
    QMap<QString, Seite> seite; // each part the two sides show differently, once decided
    QStringList strittig;       // decided by the user, for the pupil as a whole
    bool gruppeStrittig = false; // some of `strittig` are parts that go together
    // Why the fourth compulsory-elective row, the flags beside its code and the course field
    // naming it come together from one side, for the question: what one way of taking them from
    // both sides would not show as chosen (the fourth row's writer's refusal, which says how
    // both can stand); empty where they come part by part.
    QString geteiltGrund;

    void entscheiden(Seite s);
    // The parts that come from that side, among those the two sides show differently.
    QStringList von(Seite s) const;
    // Nothing differs, or everything that differs comes from one side.
    bool nurVon(Seite s) const { return von(s).size() == seite.size() && strittig.isEmpty(); }
    // The side whose remark files of a part the merged data set holds: that of the part where
    // the sides show it differently; else the teacher's where the pupil comes whole from him.
    Seite dateiVon(const QString& schluessel) const;
};
Zusammenfuehrung ZusammenfuehrungPlanen(const QMap<QString, TeilVergleich>& teile);
// The same for a pupil whose two records are `zentral` and `lehrer`, read as the central data
// set's windows read them (`sicht`): the parts that share bytes of the record (the fourth
// compulsory-elective row's code with the rows and its grade, the two flags beside it and the
// course field naming it),
// where the merged record would not show each as the side it comes from has it whichever way
// the user decides, come together from one side, which he chooses with the rest he is asked
// about (Zusammenfuehrung::geteiltGrund says why).
Zusammenfuehrung ZusammenfuehrungPlanen(const QMap<QString, TeilVergleich>& teile, const SchuelerSatz& zentral,
                                        const SchuelerSatz& lehrer, const Schuelersicht& sicht);

// The record of a pupil merged: the central record with the parts `vomLehrer` (keys of record
// parts) as the returned record `lehrer` holds them, each byte where the record layout puts it;
// spare bytes and every other part stay as the central record has them. The compulsory-elective
// rows come whole, the fourth row's grade with them (either named brings both), and bring the
// fourth row's code with what their side holds on the flags' bytes; a flag that
// comes from the other side than the rows goes in as the pupil editor puts it, by the fourth
// row's writer (WpflKennzeichenSetzen; the course field where `sicht` says it names the row):
// never over a character of the row's code. `abweichend` names each of the rows and flags the
// record does not show as the side it comes from has it, with why (the writer's refusal): the
// caller acts on it, and never names such a part as taken.
struct ZusammengefuehrterSatz {
    SchuelerSatz satz;
    QMap<QString, QString> abweichend; // part key -> why, for the user
    // The course field where the writer moved the fourth row's code into it beside a flag
    // (neither side held it so), as a message names it; empty otherwise.
    QString kursfeld;
};
ZusammengefuehrterSatz SatzZusammenfuehren(const SchuelerSatz& zentral, const SchuelerSatz& lehrer,
                                           const QStringList& vomLehrer, const Schuelersicht& sicht);

// A remark file the merged data set would keep that holds its side's pre-fill (nobody typed it;
// the empty-field mark alone where that is the pre-fill) follows the merged record `zusammen`:
// where his window pre-fills the field otherwise (a field the pre-fill is built from came from
// the other side), the field gets the other side's file where that holds the merged record's
// pre-fill, else the file the window's first save writes of that pre-fill (VorbelegungsDatei,
// in the field's form as the window tells it; none where it tells none, and the window
// pre-fills the field when next opened). A file both sides hold alike stays: both kept it.
// Gives each remark part that changes so.
struct Nachfuehrung {
    std::optional<Seite> seite; // the side whose files the merged data set takes; nullopt: neither
    QString art;                // the field's report kind and number
    int feld = 0;
    QByteArray datei;           // no side: the field's one file, the merged record's pre-fill; empty: none
};
QMap<QString, Nachfuehrung> VorbelegungenNachfuehren(const SchuelerAnsicht& zent, const SchuelerAnsicht& rueck,
                                                     const Zusammenfuehrung& z, const SchuelerSatz& zusammen,
                                                     const Schuelersicht& sicht);

// The key of the record part that holds the byte at `satzOffset` of the record; empty for a
// spare byte.
QString SatzTeilAn(int satzOffset);
// The key of the part that holds the first remark's flag, count and module list.
QString BausteinSchluessel();
// The key of the part of a remark file of report kind `art` and field `feld`, and whether a key
// is one.
QString BemerkungsdateiSchluessel(const QString& art, int feld);
bool IstBemerkungsdateiSchluessel(const QString& schluessel);

// The parts' names for the user, in the order of the record, then remark files:
// "Geburtsort", "Note Mathematik" (the subject of that place in the pupil's subject table, else
// "Note im 3. Fach"), "Bemerkungstext 1" (with "(Zeugnisart Z)" for a file of another kind
// than the pupil's own). A name given by several parts stands once.
class TeilNamen {
public:
    explicit TeilNamen(const Schuelersicht& sicht) : m_sicht(sicht) {}
    QStringList namen(const QStringList& schluessel, const SchuelerSatz& schueler) const;
    QString name(const QString& schluessel, const SchuelerSatz& schueler) const;
    // The keys in the order the names are given.
    QStringList ordnen(const QStringList& schluessel) const;

private:
    const Schuelersicht& m_sicht;
};

} // namespace velto
