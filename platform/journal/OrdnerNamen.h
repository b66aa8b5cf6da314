#pragma once
// The names of a folder, read straight from the folder.
//
// A prefix search is one pass over its entries that compares the first bytes of each name, so
// that a shared data folder of thousands of files costs no more than reading its entries once
// (a pattern list would test every name against a regular expression). A reading kept true by a
// watch (below) keeps its names in order as well, so that a question by prefix (the write lock's
// waiting line and journals at every save, a class's remark files) costs what the names of that
// prefix cost, whatever else the folder holds.
//
// A file is looked for without regard to the case of its name (the data sets come from
// Windows): when the name as spelt is not there, the folder's names tell. A data folder of a
// large school holds tens of thousands of files, and one operation asks for dozens of names
// that do not exist (the remark files of a pupil who has none yet), so an operation reads each
// folder it asks about once: while an OrdnerIndexKlammer is open on the thread, the first
// question about a folder reads its names into an index, which answers every later question of
// the operation; a missing name is known missing from it. The operation's own writes keep it
// true (the journal's file access, the program's whole-file writes and output files tell it what
// they made or removed; a reading with a watch, see below, takes them from its watch before it
// answers again), and a pass over the whole folder for another reason meanwhile (the
// write lock looking at its folder once it holds it) gives the index that pass's names, so that
// an operation under the lock answers from the folder as it stood under the lock. Between
// operations another program may write the folder, so an index outlives its operation only
// where that is told: on a file system only this machine changes, a watch on the folder, set
// before it is read, tells every change as it is made, by whichever program or account; a
// reading with a watch stays true between operations and answers even the write lock's look
// at the folder; where the watch loses track (too many changes at once, the folder moved or
// removed) the folder is read anew. A watch tells only that something happened to a name, not
// what stands there now (a swap of two names tells "moved from" for a name that is still
// there): a name the watch says gone leaves the reading only when it is gone on the disk too.
// On a network share, whose other machines no watch here hears, and on an overlay, whose
// layers another writer may change beneath it, the index lives for its one operation.
#include "platform/journal/Namen.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <QStringList>

#include <memory>
#include <optional>

struct stat;

namespace velto {

class Ordnerplatz;


// The names in `ordner` that begin with `praefix` (whatever their case), sorted; empty when the
// folder cannot be read. Without `ordnerAuch` a folder (or a link to one) is left out.
QStringList OrdnerNamenMitPraefix(const QString& ordner, const QString& praefix, bool ordnerAuch);
// The same for several prefixes in one pass over the folder: per prefix, its names.
QList<QStringList> OrdnerNamenMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ordnerAuch);

// One operation's reading of the folders it asks about (see above), for the block it stands
// in. Klammern opened while one is open on the thread belong to it: its index serves them, and
// it ends with the outermost.
class OrdnerIndexKlammer {
public:
    OrdnerIndexKlammer();
    ~OrdnerIndexKlammer();
    OrdnerIndexKlammer(const OrdnerIndexKlammer&) = delete;
    OrdnerIndexKlammer& operator=(const OrdnerIndexKlammer&) = delete;

    struct Zustand;

private:
    std::unique_ptr<Zustand> m_zustand; // only in the outermost
};


// The name of the entry in `ordner` (a file, a folder or a link) whose name is `name` without
// regard to case and normal form, the one spelt exactly so first; nullopt when there is none or the folder
// cannot be read. Within an OrdnerIndexKlammer from its index of the folder, otherwise from a
// pass over the folder now.
std::optional<QString> NameImOrdner(const QString& ordner, const QString& name);
// The same for the name of the place `platz` (Datenordner.h), in its folder as it was opened:
// its folder is not looked up by its path again, and the reading of it, where the operation has
// none yet, is of the folder opened. nullopt when the place's folder is not open either.
std::optional<QString> NameImOrdner(const Ordnerplatz& platz);
// Every name in `ordner` (without "." and ".."), in no particular order; empty when it cannot
// be read. Within an OrdnerIndexKlammer from its index. `ohneOrdner` leaves out folders and
// links to folders.
QStringList NamenImOrdner(const QString& ordner, bool ohneOrdner = false);
// Of those, the names that begin with `praefix` (whatever their case), sorted: within an
// OrdnerIndexKlammer from its index, otherwise as OrdnerNamenMitPraefix reads them now. For a
// question an operation asks again and again (one per card of a class run); a pass that must
// see the folder as it is now (under the write lock) uses OrdnerNamenMitPraefix.
QStringList NamenImOrdnerMitPraefix(const QString& ordner, const QString& praefix, bool ohneOrdner);
// The same for several prefixes (outside a klammer in one pass): per prefix, its names.
QList<QStringList> NamenImOrdnerMitPraefixen(const QString& ordner, const QStringList& praefixe, bool ohneOrdner);

// How many names of folders have been looked at since the program started: each name a pass
// over a folder read, each name a question to a reading looked at (a reading kept by a watch
// keeps its names in order and looks at those of the prefix asked, and one more), and each name
// put in order. A question whose names are few looks at few, whatever the folder holds beside
// them, which a test counts here.
quint64 OrdnerNamenBesucht();

// What an operation's own write did at `pfad`: a file, folder or link of that name is there
// now (made, renamed there), or none is (removed, renamed away). Nothing outside a klammer, or
// for a folder the klammer has not read.
void OrdnerNameDa(const QString& pfad);
void OrdnerNameWeg(const QString& pfad);
// The folder `ordner` was changed in a way not told name by name (emptied): its next question
// reads it again.
void OrdnerIndexVergessen(const QString& ordner);

// Whether a reading may be kept true by a watch on its folder where the file system allows
// one (the default); without, every folder is read as a network share's is (once for each
// operation), and the watches there are ended.
void OrdnerBeobachtenErlauben(bool ja);
// For tests only: called, where set, as a watch is set on a folder: once the folder is opened
// (false) and once the watch is on it (true), so that a test can swap the folder's name between
// the steps; empty: none.
void setWacheSchrittHaken(std::function<void(bool gesetzt)> haken);

// Whether a reading of a folder on a file system of the type `typ` (statfs's f_type) is kept
// true between operations by a watch: only for file systems that this machine's kernel alone
// changes (a disk of this machine, its memory). A network share, a FUSE file system and an
// overlay are read for each operation.
bool DateisystemBeobachtet(quint64 typ);

// The files an operation opened (DateiLesen.h: a reader or writer at offsets it names), each
// opened once for it: the outermost klammer on the thread keeps a second descriptor of each
// (its name in its folder, its device and node, whether it was opened to be written), closed at
// its end; a name the operation's own writes rename, remove or put in place (OrdnerNameDa,
// OrdnerNameWeg, OrdnerIndexVergessen) lets go of what was kept at that path.
// KlammerHaeltDatei: whether one named `name` is kept. KlammerDateiNehmen: a further descriptor
// (a dup, never an open) of the file kept as `name` that is the file of `geraet` and `knoten`,
// where it was opened to be written if `schreiben` asks so; -1 when none is kept.
// KlammerDateiBehalten: the klammer takes `fd` over (false, and not taken, outside a klammer or
// where it keeps that file already at least as writable).
bool KlammerHaeltDatei(const char* name);
// Lets go of the files kept (the folders' readings stay): for a klammer over several operations
// without a lock between them (a class run, card by card), whose next one opens each file anew.
void KlammerDateienLoslassen();
int KlammerDateiNehmen(const char* name, quint64 geraet, quint64 knoten, bool schreiben);
bool KlammerDateiBehalten(const QString& pfad, const char* name, int fd, quint64 geraet, quint64 knoten,
                          bool schreibbar);
// How many more files the outermost klammer on the thread would keep (0 outside a klammer).
size_t KlammerDateiPlaetze();

// A file was renamed into the folder open at `fd` (`pfad`): the folder is synced, so that the
// rename stands after a crash, at the end of the outermost klammer, once for every output the
// operation put there; outside a klammer now.
void OrdnerZumEndeSichern(int fd, const QString& pfad);

} // namespace velto
