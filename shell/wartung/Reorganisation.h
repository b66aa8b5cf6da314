#pragma once
// Rebuilding the record files of a data set ("Re&organisation"): a deleted record stays in
// its file, marked "*", until a rebuild drops it, and a record whose key was changed keeps
// its index slot until a rebuild puts it in order. A rebuild keeps the live records in their
// old order, numbers them 1 to n without gaps, and writes the pointer index in key order
// without free slots: the same files the program's sorted insert would give when every live
// record was inserted anew, one after the other.
//
// One rebuild serves every indexed record file; it needs of a layout only its record
// length, the status byte at its start and its sort key. The text-module file adds its
// second index and upper-case keys, and moves the pupils' text-module references along with
// their modules; the class records and the pupil file are rebuilt together, with the class
// directory, the pupil lists and the pupils' remark files.
//
// Nothing is deleted before its replacement is complete: the new files are written beside
// the old ones and swapped in by rename through the journal (platform/journal/Austausch.h); any
// failure leaves the data set as it was, and the next load finishes the change of a program
// killed half-way.
#include "records/dienste/Zeiger.h"
#include "reporttext/BausteinRemap.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace velto {

class Dateizugriff;

// The status line of the main window while a maintenance command runs: a text shows it
// (with the hourglass pointer), an empty text hides it again.
using Statusanzeige = std::function<void(const QString& text)>;

// What a maintenance command works with besides the shared state.
struct WartungsUmgebung {
    Dateizugriff* dateien = nullptr; // file operations; nullptr: the file system
    Statusanzeige status;            // may be empty
};

// --- The rebuild of one record file, without files ----------------------------------------

// The sort key of a raw record.
using SchluesselFn = std::function<QString(const QByteArray& satz)>;

struct Neuaufbau {
    QByteArray daten;        // the live records, numbered 1..n in their old order
    QVector<int> ordnung;    // their record numbers in key order: the slots of the index
    QVector<int> neueNummer; // neueNummer[alt] = new record number, 0 when dropped; [0] unused

    int anzahl() const { return int(ordnung.size()); }
};

// The record numbers 1..n of `daten` in the order the sorted insert gives them when the
// records are inserted one after the other: by key, and among equal keys the later record
// in front (the insert puts a new key in front of equal ones).
// The numbers are plain ints: a file may hold more records than an index can take, which the
// caller reports after counting them.
QVector<int> SchluesselOrdnung(const QByteArray& daten, int satzLaenge, const SchluesselFn& schluessel);

// The live records of `alt` (every whole record whose first byte is not "*"; without a
// status byte every record), each passed through `aendern` when given, numbered anew, and
// their index.
Neuaufbau SatzdateiNeuAufbauen(const QByteArray& alt, int satzLaenge, const SchluesselFn& schluessel,
                               const std::function<void(QByteArray& satz)>& aendern = {}, bool mitStatus = true);

// The most bytes maintenance reads of a record file of `satzLaenge`: twice the records its
// index can count (`saetze`), so that a file of too many records is still counted for its
// message; a larger one is no file of its kind and is not read.
inline qint64 SatzdateiHoechstens(int satzLaenge, int saetze = Zeigerliste::Grenze)
{
    return 2 * qint64(saetze) * satzLaenge;
}

// The .PNT file of the slots: signed 16-bit numbers, low byte first (at most
// Zeigerliste::Grenze of them, each at most that number).
QByteArray ZeigerBytes(const QVector<int>& zeiger);

// --- The class records and pupils, without files ------------------------------------------

struct KlassenNeuaufbau {
    QByteArray klassen;     // KLALISTN.PNT: every class record, its pupil list built anew
    QByteArray verzeichnis; // KLAVERN.PNT: the classes in record order
    Neuaufbau schueler;     // DZSN.DAT and DZSN.PNT
    // Remark files whose pupil changes class-list position, or leaves every list.
    QList<BemerkungsUmzug> umzuege;

    // Why the rebuild must not run; empty when it can.
    QStringList unbekannteKlasse; // pupils whose class is not among the class records
    QStringList zuVoll;           // classes that would get more than 172 pupils
    int klassenAnzahl = 0;
};

// Rebuilds the class directory from the class records (record i becomes entry i at display
// position i) and puts every live pupil, in his old file order, at the end of his class's
// list; the pupils' old list positions come from the old lists.
KlassenNeuaufbau KlassenNeuAufbauen(const QByteArray& klassenAlt, const QByteArray& schuelerAlt);

// --- The commands -------------------------------------------------------------------------

enum class ReorgErgebnis {
    Fertig,    // rebuilt; the index is loaded again
    Abgelehnt, // nothing was changed, the user has been told why
    Fehler,    // writing failed, the old files are as they were; the user has been told
    Beenden    // rebuilt, but the data set cannot be opened again: end the program
};

// The single-file rebuilds: "menuRegSchl" (SCHL in the program folder), "menuRegTrenn",
// "menuRegFach", "menuRegFsp", "menuRegEinst", "menuRegFTxt". Not for DZSN, Bemerk and
// BemerkSl.
ReorgErgebnis DateiReorganisieren(VlGlobal& g, ZeigerArt art, const WartungsUmgebung& u = {});

// "menuRegTxt": Bemerk.DAT with upper-case keys, Bemerk.PNT and BemerkSl.PNT; pupils'
// references follow their modules.
ReorgErgebnis TextbausteineReorganisieren(VlGlobal& g, const WartungsUmgebung& u = {});

// "menuRegKlV": the class records, the class directory, the pupil file and its index.
// Refused, with nothing changed and the pupils or classes listed, when a live pupil's class
// is not among the class records or a class would get more than 172 pupils. Remark files
// move with their pupils. Afterwards the data set is loaded again from the folder it holds
// (LadeDaten; Beenden where it cannot be, its name leading elsewhere now too).
ReorgErgebnis KlassenReorganisieren(VlGlobal& g, const WartungsUmgebung& u = {});

// --- A new text-module library ------------------------------------------------------------

// A text-module library as the rebuild and the import put it in place.
struct BausteinBibliothek {
    QByteArray daten;          // Bemerk.DAT: the modules, numbered 1..n
    QVector<int> ordnung;   // Bemerk.PNT: list order (group, then key)
    QVector<int> slOrdnung; // BemerkSl.PNT: key order

    // Both orders of the records, as the sorted inserts give them.
    static BausteinBibliothek aus(const QByteArray& daten);
    // Its list order as the reference remap takes it; with the folded keys when asked.
    BemerkFolge folge(bool mitSchluesseln = false) const;
};

// Puts a new text-module library in place of the old one, as one change: Bemerk.DAT,
// Bemerk.PNT, BemerkSl.PNT and, when `abb` moves or empties a reference, DZSN.DAT with the
// pupils' references rewritten (the current pupil AktSchueler as well). Loads both indexes
// again. *betroffen (when given) counts the live pupils who lose a reference to a module
// that existed. False when writing failed (*fehler): the data set is unchanged then.
bool BausteinBibliothekErsetzen(VlGlobal& g, const BausteinBibliothek& bib, const PositionsAbbildung& abb,
                                const WartungsUmgebung& u, int* betroffen = nullptr, QString* fehler = nullptr);

// Whether the text-module list order in memory can tell which module a pupil's reference
// named: it holds modules and passed its checks when it was loaded.
bool BemerkFolgeBrauchbar(const VlGlobal& g);

// The texts the rebuilds show.
QString SchreibfehlerText(const QString& datei, const QString& fehler);

} // namespace velto
