#pragma once
// Reading a class back that its teacher returns: from an archive (extracted into a run folder
// of the data folder's work folder "tempaq") or straight from the class's network folder.
//
// The returned pupils are paired with the central ones by their position in the class list,
// and every pair must be the same pupil (pupil number and family name): one mismatch refuses
// the whole read-back before anything is written. The class must be one of the central data
// set. Only the remark files of the class's own pupils come in, and the personal remark lines
// (BEMPERS.DAT) the returned pupils refer to, each into a free record of the central file
// (transport/Bemerkungszeilen.h). The returned pupils' text-module
// references name positions in the teacher's module list; they are moved by key onto the
// central list, and pupils whose module the central list lacks are named. The pupil index is
// sorted again when names changed. The replaced records and remark files are copied into a
// dated folder of the data folder first, and the pupil file, its index and the remark files
// change together through the folder's journal: either all of it stands or nothing.
#include "platform/journal/Datenordner.h"
#include "shell/Datensatzdateien.h"
#include "transport/Transport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace velto {

struct VlGlobal;
class JournalSperre;
class ZipArchiv;
struct ZipEintrag;

// The data folder's work folder "tempaq/", in which each export and read-back works in a folder
// of its own, so that runs of several programs on one data set never mix their files.
QString KlassenArbeitsordner(const VlGlobal& g);
// The folder of one run in the work folder: made new, never one that was there, under a name no
// one can guess that carries the program's token ("lauf-<token>-..."); a link in the work
// folder's place is never followed. It lies under the program's lock in the data folder for as
// long as it is there, so that no other program's load takes it for left over, and goes when the
// command leaves, whatever way it leaves (never through a link), with the work folder once no
// run has a folder in it. `nurDiesesKonto`: a folder only this account can enter, for what a
// run writes before it is checked (an archive unpacked to be read back).
class Arbeitsordner {
public:
    explicit Arbeitsordner(const VlGlobal& g, bool nurDiesesKonto = false);
    ~Arbeitsordner();
    Arbeitsordner(const Arbeitsordner&) = delete;
    Arbeitsordner& operator=(const Arbeitsordner&) = delete;
    // Its path ending in "/"; empty, with fehler(), when it could not be made.
    const QString& ordner() const { return m_ordner; }
    // The folder as it was made and opened, held while the run lasts: every path below it is
    // reached from it, whatever is put at its name or the work folder's meanwhile.
    const OffenerOrdner& offen() const { return m_lauf; }
    // Why the run's folder or the work folder is no longer at its name (moved or replaced
    // meanwhile), naming it; empty while both are.
    QString ersetztGrund() const;
    const QString& fehler() const { return m_fehler; }

private:
    std::unique_ptr<JournalSperre> m_sperre;
    OffenerOrdner m_arbeit; // the work folder, opened from the data folder
    OffenerOrdner m_lauf;
    QString m_ordner;
    QString m_fehler;
};

// What killed exports and read-backs left in g's data folder: the folders of runs whose
// program's lock is free, and backup folders of read-backs that hold nothing they replaced. For
// the load, which holds the data set's write lock (so no read-back runs) and has dealt with every
// change left over.
void KlassenLaufresteEntfernen(const VlGlobal& g);

// Reads the class data set in the folder `quelle` (which is only read) into g's data set and
// tells the user the outcome. True when the class was read in. With an archive's checksum
// (ArchivAbdruck) the data folder remembers, in the same change, that it was read back;
// `ausgelassen` names the archive's entries that were not unpacked.
//
// Each part of each pupil (a field, a grade, a remark block with its lines, a remark file)
// comes from the side that changed what it shows, by three states (transport/Schuelerstand.h):
// changed on one side only, that side; both sides' changes are merged where they touched
// different parts; a part both changed to different values is asked about, per pupil, naming
// each such part with both values ("Abbrechen", the default, reads nothing). The starting state
// is known only from an export this data set recorded (Klassenauszug.h: AuszugVermerkSuchen);
// without it (no checksums, or a starting state it did not record) each pupil whose versions
// differ is asked about, naming what differs with both values, and comes whole from the side
// the user chooses ("Abbrechen", the default, reads nothing). What a read-back replaces is
// kept in a dated folder "Einlesen_<class>_<time>" of the data folder. The closing message
// says per pupil what came from which side, and that a side changed him only where the
// recorded starting state shows it.
bool KlasseEinlesen(VlGlobal& g, const QString& quelle, const TransportUmgebung& u = {},
                    const QByteArray& archivAbdruck = {}, const QStringList& ausgelassen = {});

// An archive by its content: the names, sizes and checksums of its files, so the same data
// under another name, on another medium or packed again is still the same. Empty when the
// archive cannot be read.
QByteArray ArchivAbdruck(const QString& archivPfad);
// The same from the entries of an open archive.
QByteArray ArchivAbdruck(const QList<ZipEintrag>& eintraege);
// RueckspielHoechstGroesse, the longest list of the archives read back: shell/Datensatzdateien.h.
// When and into which class an archive of that checksum was read back into g's data folder,
// by any program: the latest time. The read-back asks before it reads it again.
struct Rueckspielung {
    QString klasse;
    QDateTime wann;
};
std::optional<Rueckspielung> FruehereRueckspielung(const VlGlobal& g, const QByteArray& abdruck);

// The archive window's read-back: the archive's entries are checked (a folder at the name of a
// data set's file, or a file every data set holds missing, refuses it naming the entry), those of
// the class's own data set and pupils extracted into a run folder of the work folder that only
// this account can enter, checked there as a load checks a data set (DatensatzPruefen, each file
// read through the open that made it), read in, and the run folder removed again. A class folder
// read back (KlassenOrdnerEinlesen) is checked the same way before a class of it is taken.
bool KlassenArchivEinlesen(VlGlobal& g, const QString& archivPfad, const TransportUmgebung& u = {});

// What the window shows of a chosen archive before it is read: the class, its pupil count and
// when it was packed, read from the archive itself ("Klasse 5a, 24 Schüler, gepackt am
// 12.07.2025 14:30"); a text that says so when the archive cannot be opened. Empty for an
// empty path.
QString ArchivBeschreibung(const QString& archivPfad);
// A warning when the file name names another class than the archive holds; empty when they
// agree or the name names no class.
QString ArchivNamenAbweichung(const QString& archivPfad, const DatenInhalt& inhalt);

// Why an archive was not unpacked into `ordner`, for the user: names the colliding entries,
// the damaged entry, that the archive is larger than report data can be, or why the folder
// could not take the files (rights, a full medium).
QString EntpackFehlerGrund(const ZipArchiv& z, int fehler, const QString& archivPfad, const QString& ordner);
// Why nothing is unpacked into the folder `ordner`: a link stands at its name.
QString ZielVerknuepfungText(const QString& ordner);

// The network window's read-back from the class folder `ordner`.
bool KlassenOrdnerEinlesen(VlGlobal& g, const QString& ordner, const TransportUmgebung& u = {});

} // namespace velto
