#pragma once
// Several programs on one data set (workstations on a network share, or two accounts on one
// computer). Everything that coordinates them lives in files of the data folder, so it works
// between processes and between machines:
//
// - a presence file per program that has the data set open ("VELTO-<token>.ANW": computer,
//   user, process, start time); opening tells the user who else is there;
// - one short write lock ("VELTO.LCK"), created exclusively (O_CREAT|O_EXCL), taken by every
//   change that takes a record slot or saves an index, a class list or the class directory.
//   Programs waiting for it take a numbered place beside it ("VELTO-W<n>.LCK") and take it in
//   the order of their places, so that one that saves back to back never keeps another out;
//   Under the lock an index or the directory that another program changed since this one read
//   it is read again before the change is applied; a save that would overwrite such a change
//   is refused;
// - exclusive use (rebuilds, upgrade, import, unpack, restore, read-back, recovery): the write
//   lock plus no other presence file; the other programs are named and the user may retry.
//
// Lock and presence files are complete from their first byte: written under a side name, then
// linked (the lock: which fails when it is taken, so the create stays exclusive) or renamed
// (the presence file) into place, their rights set explicitly (every user of the folder can
// read them, whatever the creator's umask). An empty one, or one that names nobody, was left by
// a program killed while creating it and is removed at once; one this user may not open, or
// anything but a plain file at the write lock's name, can be neither waited for nor judged, and
// a write lock that is to go but cannot be removed (a folder this user cannot write, a sticky
// folder) ends the attempt at once: both with a box naming the file, the cause and what the
// coordinator can do. The holder of the write lock keeps the system's
// lock on its file (an open-file-description lock, taken before the file has its name; the
// file says so): while that lock is held the holder is there, whatever its process number or
// age; once it is free the holder is gone and its lock is stale at once, on any computer. Of the
// programs that find it so, one alone removes it (it takes that lock itself, for writing, and
// removes the file only while the name still leads to it), and a holder gives back only its own
// file: the lock is one program's at a time, also when its holder was killed. A
// lock without it (an earlier version's) is judged as before: left by a program that died
// (same computer: its process is gone; another computer: no sign of life for a long time), it
// is shown with who left it and removed after a question. A presence file of a program of this
// computer whose process is gone is removed without one and never named as open.
// The presence token is also the token of the program's journals (platform/journal/Journal.h).
// A journal is left over when the lock of its change is free (platform/journal/Sperre.h); a
// program taking the write lock first finishes or takes back what other programs left over,
// and tells its user.
//
// Every name of these files is here; IstVerwaltungsdatei keeps them (and the journal) out of
// archives, exports, backups and "does this folder hold data" tests.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace velto {

struct JournalBericht;
struct VlGlobal;

// --- File names -------------------------------------------------------------------------

namespace mehrplatz {
// The short write lock of a data folder.
inline const QString SperrDatei = QStringLiteral("VELTO.LCK");
// Presence files: prefix + token + suffix.
inline const QString AnwesenheitPraefix = QStringLiteral("VELTO-");
inline const QString AnwesenheitEndung = QStringLiteral(".ANW");
// Places of the programs waiting for the write lock: prefix + number + suffix.
inline const QString WartePraefix = QStringLiteral("VELTO-W");
inline const QString WarteEndung = QStringLiteral(".LCK");
// Name patterns of the lock and the presence files. Add any further bookkeeping file of the
// data folder here; the journal's files are those IstAustauschDatei accepts
// (platform/journal/Journal.h).
const QStringList& VerwaltungsMuster();
} // namespace mehrplatz

// True for the lock and presence files above (a bare name, whatever its case).
bool IstMehrplatzDatei(const QString& dateiName);

// True for a file name (without folder) that is one of the bookkeeping files above or a file
// of the journal, whatever the case of its letters: never archived, exported, backed up or
// counted as data.
bool IstVerwaltungsdatei(const QString& dateiName);

// True when the folder holds at least one file that is not a bookkeeping file.
bool HaeltDaten(const QString& ordner);

// --- Who has a data set open -----------------------------------------------------------

struct Teilnehmer {
    QString rechner;       // computer name
    QString benutzer;      // account name
    qint64 pid = 0;        // process id on that computer
    QDateTime start;       // when the program opened the data set
    QDateTime lebenszeichen; // last modification of its file
    QString token;         // unique per program run and data set
    QString boot;          // the run of its computer's system it was written in (empty: unknown)
    QString datei;         // the presence or lock file it came from
    QStringList geaendert; // what it changed last ("<UTC time> <what>", newest first)
    bool behalten = false; // left behind by these signs, but kept: the user answered No when asked
    bool systemsperre = false; // a write lock whose holder keeps the system's lock on its file
    bool sichert = false;  // a write lock held to take the data set's state for a backup

    // Left behind by a program that is no longer running: the file names nobody (empty or
    // unreadable: programs write these files whole, so it was never finished); on this
    // computer its process is gone; on any computer its file shows no sign of life for
    // `ohneLebenszeichenStunden` (a program refreshes its files whenever it takes the write
    // lock or loads the data set).
    bool verwaist(double ohneLebenszeichenStunden) const;
    // Written on this computer by a process that is no longer running (or before the
    // computer was started again, or by a process that ended before the one now holding its
    // process number started).
    bool beendetHier() const;
    // "user auf computer (seit dd.MM.yyyy hh:mm)".
    QString beschreibung() const;
};

// When the process `pid` of this computer started; nullopt when that cannot be read.
std::optional<QDateTime> ProzessStart(qint64 pid);

// The programs other than this one that have the data folder of g open, by their presence
// files (orphaned ones of other computers included; see Teilnehmer::verwaist). Empty or
// unreadable presence files name nobody, and those of ended processes of this computer name
// nobody who is there: both are removed.
QList<Teilnehmer> AndereTeilnehmer(VlGlobal& g);

// Registers this program as a user of g.DatPfad (replacing a registration in another data
// folder) and refreshes its sign of life. Called by the data-set load, first of all. Waits
// for the write lock, so that a rebuild another program is running ends before this program
// reads the data set; when the user cancels the wait, it goes on all the same.
void AnwesenheitMelden(VlGlobal& g);
// Removes this program's presence file (the end of the run does it too).
void AnwesenheitAbmelden(VlGlobal& g);

// The text opening shows when other programs have the data set open; empty when none.
QString AndereTeilnehmerText(const QList<Teilnehmer>& andere);
// Shows that text (title "Externes Zeugnisprogramm", information) when there is someone;
// never refuses.
void AndereTeilnehmerMelden(VlGlobal& g);

// --- The write lock -----------------------------------------------------------------------

// Takes the write lock of g.DatPfad for its lifetime. Nested locks of one program share the
// file. While other programs hold it or wait for it, this one waits for its turn; when the
// lock has not changed hands for a few seconds the user is asked (Retry, the default, or
// Cancel), told who holds it and whether for a change or for a backup (WarteText). A holder in
// the middle of a change whose journal has not moved for `stillstandMs` hangs (a program
// stopped, not dead, whose locks the system keeps): waiting does not help, and the box says so
// and what to do; Cancel then refuses as gemeldet(). A lock left by a program that is no
// longer running is shown with who left it, and removed after a question. When it was refused,
// gehalten() is false and the change must not be made. Taking it, the program first finishes or takes back the changes
// other programs left over in the data folder and tells its user in a box.
class Schreibsperre {
public:
    // What the lock is held for, written into its file, so that a program waiting for it tells
    // its user why: a change, or the data set's state taken for a backup.
    enum class Zweck { Aendern, Sichern };
    explicit Schreibsperre(VlGlobal& g, Zweck zweck = Zweck::Aendern);
    // The same for a caller that tells its user itself what was done with those changes (the
    // load, which goes on to deal with what stays): the report of each time the lock is taken
    // (Nichts when there was nothing to do) is appended to *befund instead of shown.
    Schreibsperre(VlGlobal& g, QList<JournalBericht>* befund, Zweck zweck = Zweck::Aendern);
    ~Schreibsperre();
    Schreibsperre(const Schreibsperre&) = delete;
    Schreibsperre& operator=(const Schreibsperre&) = delete;

    bool gehalten() const { return m_gehalten; }
    explicit operator bool() const { return m_gehalten; }
    // Refused: the program that held the lock, as far as its file named it.
    const Teilnehmer& halter() const { return m_halter; }
    // Refused because the lock can be neither waited for nor lifted (a lock left by a program
    // that is gone that cannot be removed, an unreadable lock file or something else at its
    // name); a box has said so, naming the folder, the cause and what the coordinator can do.
    bool gemeldet() const { return m_gemeldet; }
    // Refused because its holder hangs: it holds the lock in the middle of a change whose
    // journal has not moved for a while (stopped, not dead). The box has said what to do; this
    // says it again for a caller that reports the refusal (empty otherwise).
    const QString& haengtText() const { return m_haengt; }

private:
    void aendernMelden(Zweck zweck);

    VlGlobal& m_g;
    bool m_gehalten = false;
    bool m_gemeldet = false;
    QString m_haengt;
    Teilnehmer m_halter;
    bool m_ohneDatei = false; // no lock file could be made (read-only folder)
    bool m_aendern = false;   // held to change the data set (the file layer is told)
};

// What a program waiting for the write lock held by `halter` tells its user: who holds it and
// whether he changes the data set or takes its state for a backup.
QString WarteText(const Teilnehmer& halter);

// --- Exclusive use ------------------------------------------------------------------------

// For the operations that need the data set to themselves. Takes the write lock and checks
// that no other program has the data set open; otherwise names them ("<vorgang> ist nicht
// möglich, solange ... den Datenbestand geöffnet haben") and lets the user retry or cancel.
// Orphaned presence files are offered for removal. Holds the lock for its lifetime.
// `befund`: as for Schreibsperre, for every time the lock is taken.
class Alleinnutzung {
public:
    Alleinnutzung(VlGlobal& g, const QString& vorgang, QList<JournalBericht>* befund = nullptr);
    ~Alleinnutzung();
    Alleinnutzung(const Alleinnutzung&) = delete;
    Alleinnutzung& operator=(const Alleinnutzung&) = delete;

    bool erteilt() const { return m_sperre != nullptr; }
    explicit operator bool() const { return erteilt(); }
    // Refused: who holds the data set (the other programs that have it open, or the holder
    // of its write lock).
    const QList<Teilnehmer>& halter() const { return m_halter; }
    // Refused as Schreibsperre::gemeldet says: a box has said why.
    bool gemeldet() const { return m_gemeldet; }

private:
    std::unique_ptr<Schreibsperre> m_sperre;
    QList<Teilnehmer> m_halter;
    bool m_gemeldet = false;
};

// --- Files read and written under the lock -----------------------------------------------

// The most a shared file read whole (an index, the class directory) may hold: an index of the
// most entries its format allows is 64 KB.
inline constexpr qint64 GeteilteDateiHoechstens = 1024 * 1024;

// The contents of a shared file (an index, the class directory) as this program last read or
// wrote it, so that a change by another program can be told before anything is written.
void StandMerken(VlGlobal& g, const QString& pfad, const QByteArray& inhalt);
void StandVergessen(VlGlobal& g, const QString& pfad);
// For parts of a file (a class's pupil list), remembered under a name of their own.
bool StandBekannt(VlGlobal& g, const QString& name);
bool StandGleich(VlGlobal& g, const QString& name, const QByteArray& inhalt);
// True when the file now differs from what this program last read or wrote (a file never
// read by this program counts as unchanged, a file gone as unchanged too); also when it cannot
// be read now, or is no plain file: nothing may be written over what cannot be compared.
bool VonAnderenGeaendert(VlGlobal& g, const QString& pfad);

// A change of several steps (allocation, insert, save) holds the write lock from its first
// step to the save: keyed by the file it changes.
void AenderungHalten(VlGlobal& g, const QString& pfad, std::unique_ptr<Schreibsperre> sperre);
bool AenderungOffen(VlGlobal& g, const QString& pfad);
void AenderungBeenden(VlGlobal& g, const QString& pfad);

// The box shown when a save is refused because another program changed the file meanwhile.
void MeldeFremdeAenderung(const QString& dateiName);

// --- Settings (tests shorten them) --------------------------------------------------------

struct MehrplatzEinstellung {
    int wartezeitMs = 5000;               // how long a write lock that does not change hands is waited for
    int stillstandMs = 15000;             // a holder whose change's journal has not moved this long hangs
    int platzStillMs = 10000;             // a waiting place of another computer not refreshed this long is left behind
    double sperreVerwaistStunden = 0.5;   // write lock of another computer without sign of life
    double anwesenheitVerwaistStunden = 24; // presence of another computer without sign of life
    QString token;                        // this program's token; set on first use
};
MehrplatzEinstellung& MehrplatzEinstellungen(VlGlobal& g);

// Called, where set, as this program looks whether the holder of a write lock another holds
// still keeps the system's lock on it: before it opens the lock file, and once it has it open
// (`offen`). A test frees the lock there, as its holder may at any moment.
extern void (*SchreibsperreAnsehen)(const QString& pfad, bool offen);
// Called, where set, once this program has found the write lock at `pfad` left behind and holds
// the system's lock on its file, just before it asks whether the name still leads to that file
// and removes it: a test lets other programs act there.
extern void (*SchreibsperreEntfernen)(const QString& pfad);
// Called, where set, in place of giving a new lock file (the write lock, a place in line) its
// name by a second name of the side file `neben`: what it answers is taken as that link's answer
// (0, or an errno), so that a test plays a file system without such links.
extern int (*SperrNameVerknuepfen)(const QString& neben, const QString& pfad);

// --- Who changed what ---------------------------------------------------------------------

// Notes in this program's presence file that it changed `was` (e.g. "DZSN.DAT:12", a pupil's
// record) just now, so that a program whose save is refused can name who changed it.
void AenderungVermerken(VlGlobal& g, const QString& was);
struct Aenderer {
    Teilnehmer teilnehmer;
    QDateTime wann; // UTC
};
// The other program that noted `was` last, when one still has the data set open.
std::optional<Aenderer> LetzteAenderungVon(VlGlobal& g, const QString& was);

// Installs how the journal layer takes over a change another program left over, when this
// program meets it in the middle of its work (platform/journal/Journal.h, JournalAufnahme):
// only under the write lock of that data folder, the user told in a box; the presence files
// name who changed a file since, and this program notes there the files of each change it
// makes (the load does it).
void MehrplatzJournalAufnahmeEinrichten(VlGlobal& g);

} // namespace velto
