#pragma once
// Record files held in key order through pointer indexes: loading an index from its .PNT
// file, saving it back whole, searching it by key, and building a record's sort key.
//
// Every index is loaded whole and changed in memory (records/dienste/Einordnen.h); a search reads
// the records themselves from the data file, one record per probe, and leaves the last
// record it read in the file's record buffer (AktSchueler, AktFsp, ...), which is the found
// record when the search succeeds.
#include "records/Saetze.h"
#include "records/VlGlobal.h"
#include "records/Zeigerliste.h"

#include <QList>
#include <QString>

namespace velto {

// The nine indexes of a data set and the key file.
enum class ZeigerArt {
    DZSN,     // DZSN.PNT over DZSN.DAT (pupils)
    Faecher,  // Faecher.PNT over Faecher.DAT (subjects)
    FspSt,    // FspSt.PNT over FspSt.DAT (subject tables)
    FTexte,   // FTexte.PNT over FTexte.DAT (fixed report texts)
    SCHL,     // SCHL.PNT over SCHL.DAT, both in the program folder (keys)
    Trenn,    // Trenn.PNT over Trenn.DAT (hyphenation words)
    ZForm,    // ZForm.PNT over ZForm.DAT (report forms)
    Bemerk,   // Bemerk.PNT over Bemerk.DAT (text modules by group and key)
    BemerkSl  // BemerkSl.PNT over Bemerk.DAT (text modules by key; live numbers only)
};

// The index's list in the shared state (g.DZSN, g.Faecher, ...).
Zeigerliste& ZeigerlisteVon(VlGlobal& g, ZeigerArt art);
// Full paths of the index file and of its data file (found whatever the case of the name).
QString ZeigerDateiPfad(const VlGlobal& g, ZeigerArt art);
QString ZeigerDatenPfad(const VlGlobal& g, ZeigerArt art);
// The file names as the program spells them ("DZSN.PNT", "Bemerk.DAT", ...).
QString ZeigerDateiName(ZeigerArt art);
QString ZeigerDatenName(ZeigerArt art);
// The record length of the index's data file.
int ZeigerSatzLaenge(ZeigerArt art);

// --- Loading ---

// Fills the list from its .PNT file; a missing file is created empty and gives an empty
// index. Max is the file length / 2, Anzahl the last slot holding a positive number (for
// BemerkSl.PNT every slot is live: Anzahl = Max).
//
// Values read from the file are range-checked: more than 32767 slots, a live slot outside
// 1..Max or a freed slot outside -Max..-1 (BemerkSl.PNT: any slot below 1) show one message
// naming the file. Then the slots are checked against each other and the data file: a record
// number occurring twice, a live slot naming a record beyond the end of the data file, or a
// freed slot naming a record that is live there show FehlerhafteDateiText (records/Pruefung.h).
// Either way the index is then loaded for reading but locked (Gesperrt), so that nothing is
// allocated, inserted or saved through it until it is rebuilt. False then, and when the file
// cannot be opened (after the file-error box), which leaves an empty, locked index.
bool ZeigerLaden(VlGlobal& g, ZeigerArt art);
// The same from `bytes`, what this program just wrote into the index (not read again); with
// `daten` checked against that content of its data file (read by the caller as a plain file
// within its kind's bound), which nothing then reads or looks at by its name.
bool ZeigerLadenAus(VlGlobal& g, ZeigerArt art, const QByteArray& bytes, const QByteArray* daten = nullptr);
// What the load finds wrong with the index `art` of the content `index` over its data file of the
// content `daten` (the checks of ZeigerLaden: its range checks, then its record numbers against
// each other and against the records of the data file), in the words of its message ("Eintrag 3
// nennt Satz 40, die Datei DZSN.DAT hat nur 21 Sätze"); empty when the load finds nothing. For
// a data set that is not loaded: what a restore brings is checked so before it is put in place.
QString ZeigerBefund(ZeigerArt art, const QByteArray& index, const QByteArray& daten);

inline bool LadePntDZSN(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::DZSN); }
inline bool LadePntFaecher(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::Faecher); }
inline bool LadePntFspSt(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::FspSt); }
inline bool LadePntFTexte(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::FTexte); }
inline bool LadePntSCHL(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::SCHL); }
inline bool LadePntTrenn(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::Trenn); }
inline bool LadePntZForm(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::ZForm); }
inline bool BemZeigerLaden(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::Bemerk); }
inline bool BemSlZeigerLaden(VlGlobal& g) { return ZeigerLaden(g, ZeigerArt::BemerkSl); }

// Begins a change of the index that ends with its save (ZeigerSpeichern) or its next load:
// takes the data folder's write lock (records/dienste/Mehrplatz.h) and holds it until then, and reads
// the index again when another program changed it since this one read it (for DZSN also the
// class directory), so the change is made on what is on disk. Slot positions may move: find
// a record again by its number. The allocation does this itself. False when the lock was
// refused (the user was asked and cancelled).
bool ZeigerAenderungBeginnen(VlGlobal& g, ZeigerArt art);

// --- Saving ---

// Writes slots 1 to Max (BemerkSl.PNT: 1 to Anzahl) as the new .PNT file, replacing the old
// one only once the new one is complete. With no slots nothing is written and an existing
// file stays as it is. A locked index is never written (false). A write failure shows the
// file-error box (Retry repeats); false after Cancel.
//
// Written under the data folder's write lock. When another program changed the file since
// this one read or wrote it (a change begun with ZeigerAenderungBeginnen has read it again),
// nothing is written and the index is loaded again: with a change made here the user is told
// that it was not saved (false); with none, the other program's file is simply taken (true).
// Ends a change begun with ZeigerAenderungBeginnen.
bool ZeigerSpeichern(VlGlobal& g, ZeigerArt art);

// The bytes ZeigerSpeichern writes: slots 1 to Max (BemerkSl: 1 to Anzahl), two bytes each,
// low byte first. For a change that writes the index together with other files.
QByteArray ZeigerInhalt(VlGlobal& g, ZeigerArt art);

inline bool SichPntDZSN(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::DZSN); }
inline bool SichPntFaecher(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::Faecher); }
inline bool SichPntFTexte(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::FTexte); }
inline bool SichPntSCHL(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::SCHL); }
inline bool SichPntTrenn(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::Trenn); }
inline bool SichPntZForm(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::ZForm); }
inline bool BemZeigerSpeichern(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::Bemerk); }
inline bool BemSlZeigerSpeichern(VlGlobal& g) { return ZeigerSpeichern(g, ZeigerArt::BemerkSl); }

// --- Records beyond the index ---

// A new record lies in its data file for a moment before the change that indexes it is made (it
// is written over a deleted record added at the file's end; records/dienste/Einordnen.h): a
// program killed in between leaves deleted records beyond those the index on disk counts (its
// length / 2), which hold nobody's data. These, and a part of a record at the end, are cut off
// the data file of `art` in the data folder `ordner` (the caller holds its write lock), so that
// the file holds what its index counts. Keiner: nothing beyond the index; Gekuerzt: cut;
// Lebend: a record beyond the index holds data (a record added without a journal by an earlier
// version, killed before its index was saved): nothing is cut, only the reorganisation orders it
// in; Fehler: the file could not be read or cut (*fehler).
enum class Ueberhang { Keiner, Gekuerzt, Lebend, Fehler };
Ueberhang UeberhangKuerzen(const QString& ordner, ZeigerArt art, QString* fehler = nullptr);
// The indexed record files of a data folder (not the key file of the program folder).
const QList<ZeigerArt>& DatenordnerZeigerArten();

// --- Searching ---

// The slot (1 to Anzahl) of the first entry in key order whose key matches `text`, 0 when
// none does. `text` is folded in place (Umlaute); SucheFspSt also trims it, SucheTrenn pads
// or cuts it to 30 characters. Match rules: the key starts with the text; SucheFspSt: the
// key equals it; SucheTrenn: the 30-character word equals it; BemSlSuchen: the folded
// module key starts with it. On an empty index the Trenn, Bemerk and BemerkSl indexes answer
// -1, the others 0; every caller treats a result below 1 as not found. A data file of
// length 0 gives 0. The data file is created empty when missing; a file that cannot be
// opened or read shows the file-error box and gives 0 after Cancel. The record read last is
// left in the file's record buffer (ZeigerFinden is the search without it).
int ZeigerSuchen(VlGlobal& g, ZeigerArt art, QString& text);

// How a search reads the index's data file: as the windows read it (a missing file created
// empty, a failure through the file-error box, whose Retry reads again), or without a box and
// without making anything, for a check that tells what it could not read.
enum class ZeigerLesen { MitBox, OhneBox };

// What ZeigerFinden found.
struct ZeigerFund {
    int slot = 0;    // what ZeigerSuchen answers
    QByteArray satz; // the record read last (the found one when slot >= 1); empty when none was read
    QString fehler;  // OhneBox: the data file (native separators) that could not be read; slot 0 then
};

// The search of ZeigerSuchen by the index's order and its match rules, leaving the record
// buffers alone: the one place that decides which entry a look-up by key takes, for the
// windows (through ZeigerSuchen) and for a check that must find what they find while a window
// edits the buffer. `text` is prepared in place as there. OhneBox: a missing data file is read
// as an empty one and not made; one that cannot be opened or read gives slot 0 and `fehler`.
ZeigerFund ZeigerFinden(VlGlobal& g, ZeigerArt art, QString& text, ZeigerLesen lesen = ZeigerLesen::MitBox);

// The match rule of the prefix searches: whether an entry of this key is one a search for
// `text` (as the search prepared it) matches. For a walk on from the entry a search found over
// the entries that match too.
bool ZeigerSchluesselPasst(const QString& schluessel, const QString& text);

inline int SucheDZSN(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::DZSN, text); }
inline int SucheFspSt(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::FspSt, text); }
inline int SucheFTexte(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::FTexte, text); }
inline int SucheSCHL(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::SCHL, text); }
inline int SucheTrenn(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::Trenn, text); }
inline int SucheZForm(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::ZForm, text); }
inline int BemSlSuchen(VlGlobal& g, QString& text) { return ZeigerSuchen(g, ZeigerArt::BemerkSl, text); }

// --- Sort keys (folded by Umlaute; the record is not changed) ---

// FAMILIENNAME and RUFNAME right-trimmed, joined by one blank.
QString SKeyDZSN(const SchuelerSatz& s);
// Sort number (bytes 2-4) as stored, then the short name (bytes 5-7) right-trimmed.
QString SKeyFaecher(const FachSatz& s);
// The subject-table code (bytes 2-4) right-trimmed.
QString SKeyFspSt(const FspSatz& s);
// School type (bytes 5-7) as stored, then the text number (bytes 2-4) right-trimmed.
QString SKeyFTexte(const FTextSatz& s);
// Key category (bytes 2-4) as stored, then the key code (bytes 5-24) right-trimmed.
QString SKeySCHL(const SchlSatz& s);
// The word (bytes 2-31), 30 characters with their blanks.
QString SKeyTrenn(const TrennSatz& s);
// The form name (bytes 2-11), 10 characters with their blanks.
QString SKeyZForm(const ZFormSatz& s);
// Group (bytes 8-13) then module key (bytes 2-7), both as stored.
QString BemSchluessel(const BemerkSatz& s);
// The module key (bytes 2-7) as stored.
QString BemSlSchluessel(const BemerkSatz& s);

// The sort key of a raw record of the index's data file (exactly its record length).
QString ZeigerSchluessel(ZeigerArt art, const QByteArray& satz);

// True when characters 2-4 of the group of the first text module in Bemerk.PNT order are
// "SOV"; false for an empty library. Reads through a file handle of its own, so a
// text-module file that a window holds open stays open. Leaves the module in AktBemerk.
bool BemSOVVorhanden(VlGlobal& g);

} // namespace velto
