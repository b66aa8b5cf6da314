#pragma once
// Keeping pupils' text-module references on their modules.
//
// A pupil's report data refers to text modules by their LIST POSITION in Bemerk.PNT order
// (three characters each: the position as a two-character integer and a form character;
// ZEUGNISDATEN Z_BEM1LISTE, 36 slots). A position is neither a record number nor a key, so
// every change of that order would silently hand a pupil another module's text. Therefore
// whoever changes the order moves the references along, through this one service:
//
//   BemerkFolge vorher = BemerkFolge::aufnehmen(g);   // before the change
//   ... new module / delete / key or group change / rebuild / import ...
//   BemerkFolge nachher = BemerkFolge::aufnehmen(g);  // after it, indexes reloaded
//   BausteinVerweiseUmstellen(g, PositionenNachSatznummer(vorher, nachher));
//
// Which identity ties an old position to a new one depends on the change:
// - the editor's changes keep every module's record number: PositionenNachSatznummer;
// - the reorganisation renumbers the live records 1..n in their old record order:
//   PositionenNachSatznummer with the old-to-new record numbers it assigned;
// - the import of a module text file replaces the whole library: PositionenNachSchluessel
//   (the folded key is the only identity the two libraries share).
// A reference whose module is gone (deleted, or missing from the imported library) becomes
// the empty reference; a reference that named no live module before (stale, out of range)
// becomes empty as well, so that a later module cannot appear in its place. Empty slots and
// blank ones (a list never written) stay byte for byte, so a record whose references do not
// move is not rewritten.
//
// References are rewritten in every live pupil record of DZSN.DAT and in AktSchueler. The
// first remark list holds module references unless the first remark is the pupil's own text
// kept as personal remark lines (Z_EIGENEBEM1 "J" with a line count in Z_BEM1ANZ): those
// slots are record numbers of BEMPERS.DAT and are left alone.
#include "platform/journal/Austausch.h"
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <QString>
#include <QVector>
#include <functional>

namespace velto {

// The list order at one moment: for list position p (1..anzahl()), the module's record
// number and its folded key.
struct BemerkFolge {
    QVector<qint16> satzNr;      // satzNr[p - 1]
    QVector<QString> schluessel; // folded key (Umlaute of the 6-character key), schluessel[p - 1]

    int anzahl() const { return int(satzNr.size()); }

    // The order of the shared list g.Bemerk; with mitSchluesseln the keys are read from
    // Bemerk.DAT as well (needed for PositionenNachSchluessel only).
    static BemerkFolge aufnehmen(VlGlobal& g, bool mitSchluesseln = false);
    // The same with the keys read from `daten`, a content of Bemerk.DAT held in memory.
    static BemerkFolge aufnehmen(VlGlobal& g, const QByteArray& daten);
};

// neu[p] is the new list position of the module that stood at old position p, 0 when the
// module is gone; index 0 is unused. Size: old count + 1.
using PositionsAbbildung = QVector<qint16>;

// By record number; `satzNrAltZuNeu` maps an old record number to the new one (the identity
// when empty, as for the editor's changes).
PositionsAbbildung PositionenNachSatznummer(const BemerkFolge& alt, const BemerkFolge& neu,
                                            const std::function<int(int)>& satzNrAltZuNeu = {});
// By folded key; when several new modules share a key, the first in list order is taken.
PositionsAbbildung PositionenNachSchluessel(const BemerkFolge& alt, const BemerkFolge& neu);

// True when the mapping moves or empties nothing (every old position keeps its place).
bool IstIdentitaet(const PositionsAbbildung& abb);

// The list position a module reference names, from its two number bytes (low byte first); 0
// for a slot that names no module: an empty reference (a number below 1) and two blanks, as a
// list never written holds them (read as a number they would be position 8224, a live module
// in a large library). Every reader of a reference list reads its slots through these.
int VerweisPosition(char lo, char hi);
// The same for slot `slot` (from 1) of a reference list as a report part holds it (characters
// for Windows-1252 bytes); 0 past the list's end.
int VerweisPosition(const QString& liste, int slot);

// Rewrites one reference list (3-character slots) by the mapping; true when it changed.
// An empty reference is two zero characters followed by "0".
bool VerweiseUmstellen(QString& liste, const PositionsAbbildung& abb);

// Rewrites the module references of one pupil record; true when it changed.
bool SchuelerVerweiseUmstellen(SchuelerSatz& s, const PositionsAbbildung& abb);

// Rewrites every live pupil record of DZSN.DAT and AktSchueler, inside the change `klammer`
// that holds the module files: the runs of records whose references move are taken into it
// (AenderungsKlammer::dazunehmen) and written there, never the whole file. False after a file
// error (*fehler); AktSchueler is then unchanged, and taking the change back takes back every
// record written.
bool BausteinVerweiseUmstellen(VlGlobal& g, const PositionsAbbildung& abb, AenderungsKlammer& klammer,
                               QString* fehler = nullptr);

// A change of the module order (new module, deletion, changed key or group) with the rewrite
// of the references it needs, as one change of the data set: both indexes are kept aside when
// it begins (platform/journal/Austausch.h), the module's record of Bemerk.DAT before it is
// written (never the whole file, unless there is none yet), the pupils' records whose
// references move when they are rewritten, so that a failure or a killed program leaves
// indexes, module and references either all old or all new.
//
//   BausteinOrdnungsAenderung aenderung(g);
//   if (!aenderung.begonnen()) return false;      // the user has been told why
//   aenderung.satzDazunehmen(nr, neu.roh());       // before the record is written
//   ... write the record, change the orders, save the indexes ...
//   return aenderung.abschliessen(vorher, ok);     // rewrites the references
class BausteinOrdnungsAenderung {
public:
    explicit BausteinOrdnungsAenderung(VlGlobal& g, Dateizugriff* fs = nullptr);
    // Not finished: everything back, the orders reloaded, AktSchueler as it was.
    ~BausteinOrdnungsAenderung();
    BausteinOrdnungsAenderung(const BausteinOrdnungsAenderung&) = delete;
    BausteinOrdnungsAenderung& operator=(const BausteinOrdnungsAenderung&) = delete;

    bool begonnen() const { return m_begonnen; }
    // With `ok` (the change itself succeeded): the references of the order before (`vorher`)
    // moved to the order now loaded, and the change ends. False when `ok` was false or the
    // rewrite failed: then every file is back as it was.
    bool abschliessen(const BemerkFolge& vorher, bool ok);
    // Record `nr` of Bemerk.DAT, which the change is about to write with the bytes `roh`: its
    // old bytes are kept and it is written (the caller's own write of the same bytes may
    // follow). A record beyond the file's end is first made a deleted one, which nothing
    // reads, so a kill before the change leaves only that behind. False, after a message,
    // when it could not be kept or written; nothing of it is written then.
    bool satzDazunehmen(int nr, const QByteArray& roh);

private:
    void zurueck();

    VlGlobal& m_g;
    Dateizugriff& m_fs;
    AenderungsKlammer m_klammer;
    bool m_bemerkGanz = false; // Bemerk.DAT did not exist: kept whole (removed on taking back)
    SchuelerSatz m_aktSchueler;
    bool m_begonnen = false;
};

} // namespace velto
