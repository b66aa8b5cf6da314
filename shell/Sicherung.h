#pragma once
// The end of a run: the automatic backup of the data folder into a zip archive (when the
// print settings ask for it), the closing of all files and the deletion of data files that
// have become empty.
//
// The archive lies in the data folder's "sicherungen" folder and is named by the report
// period letter of today's month, the last two characters of the school year, the school
// number and today's date: "Z26_1234_151125.ZIP". It is written under a temporary name and
// renamed over an archive of the same day only when complete, so a failed backup never costs
// the earlier one; whatever happens to the backup, the files are closed afterwards.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velto {

class AusgabeOrdner;
class ZipOffeneDateien;
class Dateizugriff;
struct VlGlobal;

// The state of the data set of g taken as one, for an archive of it (the backup at the end,
// "Daten sichern"): under the data set's write lock (Schreibsperre, records/dienste/Mehrplatz.h,
// held for a backup, which whoever waits for it is told), while no change of any program is
// half-way, its folder is read once, its files are checked as the restore will check them
// (DatensatzDateienPruefen) and each file the program only ever replaces whole (NurGanzErsetzt:
// the remark files, the indexes) gets a second name (a hard link, made relative to the folder's
// descriptor, no link followed) in a folder of this program's own in the data folder's
// "sicherungen": it keeps the file's bytes whatever is saved since, and costs neither room nor
// time. Only the files written where they stand (the record files, the class records) are
// copied. The lock is given back at once and the archive is
// packed from the state's files. So a restored backup holds each pupil as one save left him,
// and the check and the packing see the same bytes however the data set changes meanwhile; a
// colleague's save waits no longer than the listing and the second names take.
//
// Where a second name cannot be made (another file system, no such links), the file is copied.
// Where the data folder has no room for a copy (a nearly full disk) or no folder can be made in
// it, the copies go into a folder beside the archive (`ausweichen`); where there is no room
// either, the data files themselves are packed while the lock is held (unterSperre), until
// freigeben(). Deleted records a killed addition left beyond an index (UeberhangKuerzen) are cut
// first. The state's folders go with the object; one that a killed program left goes at the
// next backup's.
class Datensatzstand {
public:
    // `nehmen`: which of the data folder's files (plain files, or links to one in the folder;
    // its bookkeeping files left out) the archive takes, by name. `ausweichen`: the folder the
    // archive is written to, where the copies go when the data folder has no room for them;
    // empty: none. `unterSperre`: no second name nor copy is made, every data file is packed
    // where it stands (for a disk with room for the archive alone). `sicherungen`: the data
    // folder's backups' folder where the caller holds it open already (the state's folder is made
    // in it, the folder not opened again).
    Datensatzstand(VlGlobal& g, const std::function<bool(const QString& name)>& nehmen,
                   const QString& ausweichen = QString(), bool unterSperre = false,
                   const AusgabeOrdner* sicherungen = nullptr);
    ~Datensatzstand();
    Datensatzstand(const Datensatzstand&) = delete;
    Datensatzstand& operator=(const Datensatzstand&) = delete;

    bool genommen() const { return m_fehler.isEmpty(); }
    // The folder of the state's files (the data folder itself where they are packed under the
    // lock), and the files to pack (full paths, in the order of their names).
    const QString& ordner() const { return m_ordner; }
    const QStringList& dateien() const { return m_dateien; }
    // Some of dateien() are the data files themselves: the lock is held until freigeben() (or
    // the object goes), which the caller calls once they are packed.
    bool unterSperre() const { return m_unterSperre; }
    void freigeben();
    // The copies of dateien() as the state made them, kept open for the packer, so that each
    // is read without being opened again (not a second name nor a data file packed where it
    // stands; a copy beyond the bound is opened by its name).
    ZipOffeneDateien& offen();
    // The file of the data folder a file of the state was taken from (for a message about it).
    QString datendatei(const QString& kopie) const;
    // Not taken: the refusal, whole, for a box of the title titel(); nothing was packed.
    const QString& fehler() const { return m_fehler; }
    const QString& titel() const { return m_titel; }

private:
    struct Innen;
    std::unique_ptr<Innen> m_innen;
    QString m_datOrdner;
    QString m_ordner;
    QStringList m_dateien;
    QString m_fehler;
    QString m_titel;
    bool m_unterSperre = false;
};

// Whether a write failed (errno `fehlerNr`) for want of room on its disk: a state packed with
// copies of its files is packed again from the data files (Datensatzstand, unterSperre).
bool KeinPlatz(int fehlerNr);

// Called, where set, as a Datensatzstand is taken: under the write lock after each file taken
// (its name), and once with an empty name when the lock is given back. A test lets another
// program change the data set right there.
extern void (*DatensatzstandSchritt)(const QString& datei);

// The archive name: "Z" (October to April) or "J" by the month of heute, the last two
// characters of the school-year field as stored, "_", the school number as stored (4
// characters, blanks kept), "_", heute as ddMMyy, ".ZIP"; made safe as one file name
// (SicherName), so no record field can move it out of its folder.
QString SicherungsName(const QString& schuljahr, const QString& schulNummer, const QDate& heute);
// The full path of today's archive for the loaded school record: DatPfad + "sicherungen/" + name.
QString SicherungsPfad(const VlGlobal& g, const QDate& heute);

// The data files tested for emptiness at the end, in this order (19 names).
const QStringList& LeereDateienNamen();

// The backup: every file directly in the data folder, under its own name, into today's
// archive. Each failure is told in its box (titles "Datentransport" and "Datensicherung");
// success in "Zeugnisdaten wurden zur Sicherung nach" + path + " kopiert.". True when the
// archive was written. Where something other than a plain file stands at a data file's name
// (DatenNichtSicherbarText), no archive is written and the earlier backups stay as they are.
bool AutomatischeSicherung(VlGlobal& g, const QDate& heute);

// An archive of the whole data set, finished at `datei` and to take the name `archiv`, checked
// as its restore checks it (the files a data set holds, each within what a file of its kind
// can hold, packed no more densely than report data can be) before it replaces an earlier one:
// a backup the restore would refuse is none. Empty when the restore would take it back into
// the data folder `ordner`; else the refusal, naming the archive, the entry and why.
QString SicherungNichtRueckholbar(const QString& datei, const QString& archiv, const QString& ordner);

// Closes all files, then deletes each file of LeereDateienNamen that lies in DatPfad (found
// whatever the case of its name) with 0 bytes. Nothing else is deleted.
void LeereDateienLoeschen(VlGlobal& g);

// The newest backup of the data folder `ordner` (by the time it was written): an automatic one
// in its "sicherungen" folder, or one "Datenbestand sichern" made wherever the user chose and
// the data folder noted (SicherungVermerken), while it is still the archive that was written
// there (size and checksum); a link is never taken. Empty when there is none.
QString NeuesteSicherung(const QString& ordner);
// Notes in the data folder `ordner` that the whole data set was packed into `archiv`, so that a
// refused change can offer it (in "sicherungen/Gesicherte_Archive.txt": checksum, size, path per
// line; archives gone or replaced since are dropped).
void SicherungVermerken(const QString& ordner, const QString& archiv);
// The way out of a refused journal `journal` of `ordner` through the newest backup: its files
// replace the data files of the folder as one change (a data file it does not hold goes), and
// the refused journal and its side files are moved, not deleted, as AenderungBeiseitelegen
// does; a file of the change that holds neither its state before nor what the change wrote
// (changed since) is copied into that folder ("Seither_geaendert/<file>") first and named in
// *meldung. False, with nothing changed, when
// there is no backup or it cannot be read. *meldung says what was done or why not.
// Run again after a kill inside it, it takes back what its earlier run had begun and restores
// the backup to its end. fs: the file operations (tests stop them as a kill would).
bool SicherungStattAenderung(const QString& ordner, const QString& journal, QString* meldung);
bool SicherungStattAenderung(const QString& ordner, const QString& journal, QString* meldung, Dateizugriff* fs);
// The last way out of a refused journal: its side files, then the journal itself, moved, not
// deleted, into "sicherungen/Abgelehnte_Aenderung_<yyyyMMdd_hhmmss>" (the time its journal was
// written) under readable names ("Stand_vor_der_Aenderung/<file>", "Protokoll_der_Aenderung.txt";
// platform/journal/Journal.h, JournalAblegen), so that the data set opens as it is. Killed
// inside it, the journal stays with the copies not yet moved, and the way out taken again goes
// on into the same folder. *meldung says where they went, or why nothing was moved. fs: the
// file operations (tests stop them as a kill would).
bool AenderungBeiseitelegen(const QString& ordner, const QString& journal, QString* meldung);
bool AenderungBeiseitelegen(const QString& ordner, const QString& journal, QString* meldung, Dateizugriff* fs);
// Installs those ways out (backup, setting aside) for the data-set load (records/dienste/LadeDaten.h).
void SicherungsAuswegEinrichten();

// The refusal of an archive of the data set for the files that stand in the data folder
// `ordner` so that no restore would bring them back (DatensatzDateienPruefen), one line each.
QString DatenNichtSicherbarText(const QString& ordner, const QStringList& dateien);

// The refusal of a backup of the data set whose folder `ordner` the program holds while the
// folder's name leads elsewhere now (moved away, another folder or a link put there;
// DatenordnerErsetztGrund): nothing at the name is packed in its stead. Empty while the name
// leads to the folder held, or no folder is held. Every backup of the set (at the end of a run
// and "Daten sichern") is refused so.
QString DatenordnerErsetztSicherungText(const QString& ordner);

// The message for a file that could not be added to an archive; what stands at its name when
// it is no plain file (a pipe, a device, a folder) is named.
QString NichtGepacktText(const QString& datei);

// The medium message of the closing steps.
QString MediumFehltText(const QString& datPfad);

// The end of a run, when the main window closes: the backup when AutoSicherung is set, then
// the closing steps: the data folder must be reachable (otherwise the medium message asks for
// it again; OK tries again, Abbrechen gives up and only closes the files), all files are
// closed and the empty data files deleted.
void Herunterfahren(VlGlobal& g);

} // namespace velto
