#pragma once
// A new record of an indexed file is added in two calls: the allocation (SchuelerNeuerSatz
// and its sisters) chooses the record number, reusing the most recently freed one when the
// index has one; the caller fills the record buffer; the sorted insert (SchuelerEinordnen
// and its sisters) writes the record from the buffer under that number and enters the
// number into the index where its sort key belongs. The caller then saves the index
// (records/dienste/Zeiger.h) and usually loads it again; the pupil insert saves it itself, with
// the record and the class list, as one change.
//
// Both work in memory; the index on disk is behind until it is saved. An insert reads about
// log2(U) + 3 records and moves the slots behind the new one up by one; records arriving in
// key order cost one comparison each.
#include "records/dienste/ZeigerAenderung.h"

namespace velto {

class Dateizugriff;

// --- Allocation ---

// Pos = Anzahl + 1, and slot Pos holds the record number of the new record: the freed number
// stored there made positive, or Max + 1 (Max grows) when no freed number is left. The number
// is taken from the index as it is on disk, under the write lock, which is held until the
// index is saved or the allocation taken back (ZeigerAenderungBeginnen). False, with a
// message and nothing changed, when the lock is refused, the index is locked or it would
// need more than 32767 slots. Not for BemerkSl (its slots are set by BemSlEinordnen).
bool ZeigerNeuerSatz(VlGlobal& g, ZeigerArt art);

inline bool SchuelerNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::DZSN); }
inline bool FachNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::Faecher); }
inline bool SchlNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::SCHL); }
inline bool TrennNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::Trenn); }
inline bool ZFormNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::ZForm); }
inline bool BemNeuerSatz(VlGlobal& g) { return ZeigerNeuerSatz(g, ZeigerArt::Bemerk); }

// Gives back the number of an allocation that is not followed by an insert (a refused or
// cancelled new record): a number never used before is dropped again (Max shrinks), a
// reused one is negated again, so the next allocation finds the index as before and no live
// slot is left behind. Does nothing when no allocation is pending.
void NeuerSatzZuruecknehmen(VlGlobal& g, ZeigerArt art);

// --- Sorted insert ---

// Expects the allocation just before and the new record in the record buffer. Writes the
// buffer as the record whose number slot Pos holds, then enters that number at the first
// slot whose key is not smaller than the new key (so a new key goes in front of equal
// keys); Anzahl grows by 1 and Pos is the new record's slot. The buffer then holds the last
// record the insert read (callers that want the new record read it again). False after a
// file error (Cancel in the file-error box) or without a pending allocation; the allocation
// is then taken back. For pupils use SchuelerEinordnen, which also lists the pupil in his
// class and writes the three files as one change.
bool ZeigerEinordnen(VlGlobal& g, ZeigerArt art);

inline bool FachEinordnen(VlGlobal& g) { return ZeigerEinordnen(g, ZeigerArt::Faecher); }
inline bool SchlEinordnen(VlGlobal& g) { return ZeigerEinordnen(g, ZeigerArt::SCHL); }
inline bool TrennEinordnen(VlGlobal& g) { return ZeigerEinordnen(g, ZeigerArt::Trenn); }
inline bool BemEinordnen(VlGlobal& g) { return ZeigerEinordnen(g, ZeigerArt::Bemerk); }

// The pupil insert: looks the pupil's class (KLASSE of AktSchueler) up in the class
// directory, appends the new record number to that class's pupil list in KLALISTN.PNT, finds
// his place in DZSN.PNT, and writes his record, the class record and the index as one change of
// the journal (platform/journal/Austausch.h, AenderungsKlammer): a kill at any step leaves the
// data set with the pupil or without him. A record number beyond the pupils' file's end gets a
// deleted record there first (which a kill may leave, and the next insert reuses). The index
// is saved with the change, and the allocation's lock ends; the index need not be saved again.
//
// Refused, with nothing written and the allocation taken back (false):
// - a class missing from the directory: "Falscher Klassenname: " + class, CR LF,
//   "Schüler wird nicht eingeordnet!" (title "externes Zeugnisprogramm");
// - a class directory locked at the load (KlVerzSchreibbar's message);
// - a class whose list already holds 172 pupils: "Die Klasse " + class + " hat bereits 172
//   Schüler.", CR LF, "Schüler wird nicht eingeordnet!" (same title), so that no pupil is
//   indexed without being listed;
// - a record beyond those the index counts at the new number that holds a pupil (left by an
//   earlier version), naming the reorganisation that orders him in;
// - a file error, or a change that could not be written (its message, the change taken back).
// fs: the file operations of the change (tests stop them as a kill would).
bool SchuelerEinordnen(VlGlobal& g, Dateizugriff* fs = nullptr);

// The second text-module order: inserts the record number held in Bemerk.Pos (BemerkPos)
// at the place of the folded module key of AktBemerk in BemerkSl.PNT's list (BemerkSl.Anzahl
// grows by 1; a new key goes in front of equal keys). Reads the records it compares through
// the text-module file the caller keeps open under DateiNrBemerk (or opens it itself when
// that number holds no open Bemerk.DAT); writes no record. False, with a message, when the
// list would need more than 32767 slots or is locked.
bool BemSlEinordnen(VlGlobal& g);

} // namespace velto
