#pragma once
// The commands of the data transport and backup, without windows: packing the data set into
// a transport archive or a backup, unpacking one into a folder of this computer, the backups
// of the text modules and of the hyphenation dictionary and their restores, and the copy of
// the report documents to a removable medium.
//
// Every command that closes the data set's files keeps its folder held and loads the data set
// again from there on its way out, failures included, so no window works on closed files (where
// the folder's name leads elsewhere by then, the set stays closed and the menu says so). Nothing the user has is deleted
// before its copy is complete and verified: an archive replaces an older one of the same name
// only once it has been written and read back; an unpack keeps the data it replaces in a dated
// folder and swaps the archive's files in all or nothing (platform/zip), so a failure leaves
// the folder as it was.
#include "platform/journal/Journal.h"
#include "reporttext/BausteinRemap.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Zeigerliste.h"
#include "transport/Transportgruende.h"
#include "transport/Transportnamen.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velto {

class OffenerOrdner;
struct VlGlobal;

// What a command needs besides the data set: the file operations (tests make them fail), the
// progress event of the archive (the dialog shows it and cancels through it), and the clock.
struct TransportUmgebung {
    Dateizugriff* fs = nullptr; // nullptr: the file system
    std::function<void(ZipArchiv&)> fortschritt;
    // The document copy's progress: the file and the percentage; false cancels the copy.
    std::function<bool(const QString& datei, int prozent)> kopierFortschritt;
    std::function<QDateTime()> jetzt; // empty: the system clock
    // The medium or folder the user chose for the document copy, which must be there; the
    // folders below it are made by the copy. Empty: the target's own folder.
    QString medium;
};

// --- Names of the loaded data set ---

// The transport archive name of the data set in g.DatPfad (its school record g.AktSchule and
// the count of its class file KLALISTN.PNT, which is read, never created), empty when the
// folder is missing or holds no class.
QString DatensatzArchivName(VlGlobal& g, const QDate& heute);

// The archive name "Daten sichern" proposes: the data set's own, as a backup of it names it
// (DatensatzArchivName), never an archive found on the medium; empty
// without a data set.
QString DatensicherungsName(VlGlobal& g, const QDate& heute);

// The archive name the transport dialog proposes and whether it was made from the data set:
// the data set's name; without one, the first zip file in the root of the transport medium
// (LWBereit waits for it; name order).
QString SicherungsdateiName(VlGlobal& g, bool& nichtAusDatensatz, const QDate& heute);

// The archive an unpack proposes among the zip files in `ordner` (a medium's top folder): the
// newest (by when it was packed, as the archive says, else by its file's time) of those that
// hold report data and that schonGelesen (when given) does not call read already; else the
// newest holding report data, else the newest zip file; empty when there is none.
QString NeuestesArchiv(const QString& ordner, const std::function<bool(const QString& pfad)>& schonGelesen = {});

// The data folder the first start proposes: "Daten_" + the report period code of heute (+ the
// class suffix of a class archive name) in the user's own report folder (EigenerZeugnisOrdner).
QString StandardDatenOrdner(const QString& archivName, const QDate& heute);

// --- Archives ---

// The most entries an archive of report data can hold: the data files (a few dozen; 64 leave
// room), the two remark files of each pupil the pupil index can hold, and a quarter more for
// the remark files a pupil keeps from a former report kind. An archive with more was not
// packed from a data set and is refused before anything is unpacked.
inline constexpr qint64 DatensatzHoechstDateien = 64;
inline constexpr qint64 DatensatzHoechstEintraege = (DatensatzHoechstDateien + 2 * qint64(Zeigerliste::Grenze)) * 5 / 4;

// Writes the archive of the files (full paths) from `ordner`: into a side file in the run's own
// folder beside the archive, which no other account can enter (a name no one can guess), read
// back and compared there, then renamed over an older archive of that name and checked to be the
// archive written (AusgabeOrdner::einsetzenAls). Result as ZipArchiv's (0 success; ZipFehlerDatei
// with *fehlerDatei; ZipFehlerAbbruch when cancelled; ZipFehlerAnlegen, with *fehlerDatei the
// reason when a link stood at the side file's name or something else came to stand at the
// archive's name, and empty when the medium refused).
// archivPfad is a place the user chose (or one below a folder taken as it is): its folder is
// the basis. Every archive the program writes is written so, through its output folder
// (platform/journal/Ausgabe.h): a link at the archive's name, or a linked folder on the way
// down from the basis, refuses it (ZipFehlerAnlegen, *fehlerDatei naming it), and nothing is
// written where it leads.
// pruefen, when given, is asked about the finished archive at its side name once it was read
// back: an answer that is not empty refuses it (ZipFehlerSchreiben, the side file gone), and
// what stood at the archive's name stays as it was. *schreibFehlerNr, when given, receives the
// system's error number of a write that failed (0 for none).
int ArchivSicherSchreiben(const QString& archivPfad, const QString& ordner, const QStringList& dateien,
                          const TransportUmgebung& u, QString* fehlerDatei = nullptr,
                          const std::function<QString(const QString& datei)>& pruefen = {}, int* schreibFehlerNr = nullptr,
                          ZipOffeneDateien* offen = nullptr);
// The archive `unten` below `basis`, its missing folders made. `offen`: files of `dateien` the
// caller keeps open, each packed through that open.
int ArchivSicherSchreiben(const QString& basis, const QString& unten, const QString& ordner, const QStringList& dateien,
                          const TransportUmgebung& u, QString* fehlerDatei = nullptr,
                          const std::function<QString(const QString& datei)>& pruefen = {}, int* schreibFehlerNr = nullptr,
                          ZipOffeneDateien* offen = nullptr);
// The same below the folder `basis` as it was opened for the action (LWBereit); the folders of
// `unten` are entered, never made.
int ArchivSicherSchreiben(const OffenerOrdner& basis, const QString& unten, const QString& ordner,
                          const QStringList& dateien, const TransportUmgebung& u, QString* fehlerDatei = nullptr,
                          const std::function<QString(const QString& datei)>& pruefen = {}, int* schreibFehlerNr = nullptr,
                          ZipOffeneDateien* offen = nullptr);

// What a data set holds, read from the data set itself (an archive's entries or a folder's
// files), not from any name: the class of its class directory's first entry, how many
// classes that directory lists and the pupils of that class.
struct DatenInhalt {
    int fehler = 0;         // ZipFehler of opening the archive (0 when it could be read)
    bool datensatz = false; // a non-empty ALDATZ.DAT
    QString klasse;         // trimmed; empty without a class directory
    int klassen = 0;
    int schueler = -1;      // -1 when the class record cannot be read
    QDateTime stand;        // an archive: when it was packed (ZipArchiv::Gepackt)
};
DatenInhalt ArchivInhaltLesen(const QString& archivPfad);
// The same of an archive that is open for reading.
DatenInhalt ArchivInhaltLesen(ZipArchiv& z);
DatenInhalt OrdnerInhaltLesen(const QString& ordner);
// "Klasse 4a, 24 Schüler, gepackt am 12.12.2026 10:30", "ganze Schule (12 Klassen), ...",
// or what keeps it from being told. `datum` words the date ("gepackt am", "Stand").
QString DatenInhaltText(const DatenInhalt& i, const QString& datum = QStringLiteral("gepackt am"));

// Before an archive is written where a file already is: asks whether it is to be replaced,
// naming what the file holds and what replaces it (class and date each). True when there is
// no file or the user agreed.
bool ArchivErsetzenErlaubt(const QString& archivPfad, const DatenInhalt& neu);

// The refusal of a backup or class archive chosen to be read that is not there as a plain file:
// "Sicherungsdatei hat keine Daten!" where nothing stands at the name, else the archive named
// with what stands there (a pipe, a device, a folder, a link that leads nowhere) in the
// plain-file reader's words, and what to choose instead.
QString SicherungsdateiFehltText(const QString& archivPfad);

// --- The transport dialog's two commands ---

// Packs every top-level file of g.DatPfad (no journal, side or lock file) into archivPfad: of
// the folder the set holds, which stays open. Where that folder's name leads elsewhere now, it is
// named and nothing is packed (DatenordnerErsetztSicherungText).
bool DatensatzPacken(VlGlobal& g, const QString& archivPfad, const TransportUmgebung& u = {});

enum class EntpackErgebnis { Entpackt, Fehler, Abgebrochen };
// Unpacks the archive into `ordner` (the dialog's chosen folder; it becomes the class data
// folder when the archive belongs to another class). On success g.DatPfad, TCLASSZ in the
// start folder and the print settings' transport medium name the new data folder. Refused
// before anything is asked or written: an archive that lacks what every data set holds or holds
// a folder where a file of a data set goes (DatensatzArchivMaengel), a link at the folder's name,
// a folder of someone else's files, and the data set's own folder once its name leads elsewhere.
// Into the data set's own folder, the unpack goes into the folder the set holds; any other folder
// is opened once from the folder above it, never through a link at its name, and made where
// missing. The archive is unpacked beside that folder, in a folder of this run only this account
// can enter (in the folder itself where nothing can be made beside it), checked there as a load
// checks a data set (DatensatzPruefen) and only then put in place: a set that fails is refused
// naming each file and what is wrong with it, the folder and the data it held as they were, and
// nothing is said to be restored.
EntpackErgebnis DatensatzEntpacken(VlGlobal& g, const QString& archivPfad, QString& ordner,
                                   const TransportUmgebung& u = {});

// --- Backups of the text modules and of the hyphenation dictionary ---

enum class DateiSicherung { Bausteine, Trenndatei };

// The folder of these backups: "sicherungen" in the program folder when the user can write
// there, otherwise in the user's own report folder. Ends in "/".
QString SicherungenOrdner(const VlGlobal& g);

// Writes "Bausteine_<date>.zip" or "Trennen_<date>.zip" into SicherungenOrdner; a backup of
// the same day is replaced once the new one is complete.
bool DateienSichern(VlGlobal& g, DateiSicherung art, const TransportUmgebung& u = {});
// Lets the user choose such a backup and puts its files back into the data folder: only the
// expected members, all or nothing; the indexes are reloaded and the pupils' references to
// text modules follow their modules by key (pupils whose module is gone are named).
bool DateienZurueckholen(VlGlobal& g, DateiSicherung art, const TransportUmgebung& u = {});

// --- Report documents to a removable medium ---

// The documents folder the window proposes: "Zeugnisdokument_" + a class of the data set in the
// data folder, the class the data folder's name ends in (after its last "_") first, then the
// classes of its class directory; the first such folder that holds files, else the first there
// is; empty when there is none.
QString DokumentQuelle(const VlGlobal& g);
// The target: medium + transport name (the archive name without ".ZIP") and, when the source's
// path contains "Zeugnisdokument", "/" and the source path from that word on.
QString DokumentZiel(const QString& laufwerk, const QString& transportName, const QString& quelle);
// Copies the source folder with its subfolders into the target; every failure is reported.
bool DokumenteKopieren(VlGlobal& g, const QString& quelle, const QString& ziel, const TransportUmgebung& u = {});

// The folders a restore unpacks into beside the folder it restores (held in `oben`, the folder
// above), left there by restores of this account killed while they unpacked: each goes without a
// word where this account's book proves it made by a run of it that is gone; another account's
// stays and is named once, with its owner. Done by every restore before it unpacks, and by the
// load for the folder above the data folder (the form for g: the folder above g.DatPfad).
void EntpackResteEntfernen(const OffenerOrdner& oben);
void EntpackResteEntfernen(const VlGlobal& g);
// Loads the data set again after a command closed its files, through the one reload
// (DatensatzEinmalNeuLaden, shell/Start.h): from the folder it holds where it is held; none in it,
// or that folder's name leading elsewhere now, nothing is loaded and nothing said, and what was
// found is kept for the menu, which says it once the window closed and offers another data set.
void DatensatzNeuLaden(VlGlobal& g);
// True when g.DatPfad holds a data set; otherwise says so (title "Datensicherung").
bool DatensatzGemeldet(const VlGlobal& g);

// Copies the files into the folder of copies `ziel` as it was made and opened (OrdnerAnlegen
// from the folder above it, opened) and reads every copy back; false (the folder removed again,
// *fehler) when one could not be made.
bool DateienKopierenNach(Dateizugriff& fs, const QFileInfoList& dateien, const OffenerOrdner& ziel, QString* fehler);

// How many of the pupil's module references name a module the mapping drops (0 when the
// first remark is kept as personal remark lines).
int VerloreneBausteinVerweise(const SchuelerSatz& s, const PositionsAbbildung& abb);

} // namespace velto
