#pragma once
// The start-up of the main window, apart from its windows: the caption, the program and
// start folders, the start mode, the data folders offered for choice, and the sequence that
// finds the data folder, loads the data set, asks for its password and prepares the run.
//
// Local mode (no "TCNetz.TXT" in the start folder): the data folder comes from TCLASSZ in the
// start folder; without a usable one the transport dialog unpacks a data set brought along,
// or the user picks one with the data-file dialog. The choice window then offers that folder
// and the start folder's data folders of the current report period. Network mode: the
// folders listed in "TCNetz.TXT" are offered. Only a folder with a non-empty "ALDATZ.DAT" is
// ever loaded: whatever the choice left, the user is asked for a data set until there is one
// or he gives up.
#include "records/ListenLeser.h"
#include "records/dienste/Pfade.h"
#include "shell/Register.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velto {

struct VlGlobal;

// --- Caption ---

// "Velto " + major + "-0" + minor, then " Rev. " + revision when it is 2 or more, then
// " - Externes Zeugnisprogramm".
QString Fenstertitel(int major, int minor, int revision);
// The caption of this build of the program.
QString ProgrammFenstertitel();

// --- Folders ---

// The program folder: the executable's folder with "/" at its end (a root keeps its one "/").
QString PrgPfadAus(const QString& programmOrdner);
// The start folder: the first command-line argument (arguments without the program's own
// name) as an absolute folder ending in "/", so that a folder given without its trailing
// separator still names the folder; without an argument the program folder.
QString BasisPfadAus(const QStringList& argumente, const QString& prgPfad);

enum class Startmodus { Lokal, Netz };
// Network mode when the start folder holds "TCNetz.TXT" (whatever the case of its name).
Startmodus StartmodusVon(const QString& basisPfad);

// True when datPfad names an existing folder whose "ALDATZ.DAT" is longer than 0 bytes.
bool DatensatzVorhanden(const QString& datPfad);


// --- Candidates ---

// "Daten_" + report period letter + two-digit year of the day (Daten_J26, Daten_Z26).
QString DatenMarker(const QDate& heute);
// The folders the choice window offers in local mode: first datPfad without its trailing
// "/", then every subfolder of basisPfad (in name order) that holds at least one file, whose
// path differs from the first entry whatever the case, and whose full path contains marker
// (case-sensitive). Entries carry no trailing "/".
QStringList KandidatenOrdner(const QString& datPfad, const QString& basisPfad, const QString& marker);
// The data folders listed in "TCNetz.TXT", read to its end, in file order with duplicates
// (items of the sequential-file syntax; an empty item names no folder and is left out).
QStringList TcNetzOrdner(ListenLeser& leser);

// --- The choice window's actions ---

enum class AuswahlErgebnis {
    Gewaehlt,    // DatPfad is the chosen folder (from the list or through the data-file dialog)
    Abgebrochen, // "Abbrechen", or the data-file dialog after "Durchsuchen" was cancelled: end
    Geschlossen  // the close box: DatPfad as it was
};
// OK or a double-click on an entry: DatPfad becomes the entry with "/" at its end.
void AuswahlUebernehmen(VlGlobal& g, const QString& eintrag);
// "Durchsuchen": the data-file dialog from the start folder; true when a data set was chosen
// (DatPfad set, TCLASSZ in the start folder written), false when it was cancelled.
bool AnderenSpeicherortWaehlen(VlGlobal& g);

// --- The sequence ---

// What the start-up shows; the windows layer fills it, tests script it.
struct StartFenster {
    // frmKlAuswahl with the candidates, the first selected, shown modally.
    std::function<AuswahlErgebnis(VlGlobal& g, const QStringList& kandidaten)> auswahl;
    // Pwort with its label set to "Datendateipfad: " + DatPfad, shown modally; false when
    // it was cancelled.
    std::function<bool(VlGlobal& g)> passwort;
    // Whether a printer exists; empty: DruckerVorhanden.
    std::function<bool()> druckerVorhanden;
    const BefehlsRegister* befehle = nullptr;  // empty: the program's register
    const FensterRegister* fenster = nullptr;  // empty: the program's register
};

enum class StartErgebnis {
    Bereit, // the data set is loaded and the main window takes menu commands
    Beenden // the user gave up or a needed file failed: all files are closed, end the program
};

// Runs the start-up from the start mode on (g.PrgPfad and g.BasisPfad set): finds and
// chooses the data folder, loads the data set (LadeDaten), asks for the password, copies the
// program folder's PCLASS into a data folder without one, checks for a printer, reads the
// print settings, has missing text-module and hyphenation indexes rebuilt ("menuRegTxt",
// "menuRegTrenn") and the subject-table file upgraded ("FspStUmstellung").
StartErgebnis Startvorgang(VlGlobal& g, const StartFenster& fenster);

// The start-up's last steps for a loaded data set whose password was given (also after a
// change of data file): the program folder's PCLASS copied into a data folder without one,
// the printer check (once a program run), the print settings, missing text-module and
// hyphenation indexes rebuilt, an old subject-table file converted.
void StartAbschluss(VlGlobal& g, const StartFenster& fenster);

// The message when no data set is found; datPfad may be empty. Something other than a plain
// file at the school file's name (a pipe, a device, a folder) is named for what it is.
QString KeinDatensatzText(const QString& datPfad);
// A message `grund` (why no data set can be opened where the program looked) with the request
// to choose the school file of a data set.
QString DatensatzWaehlenText(const QString& grund);

// --- The data set loaded again ---

// What a reload of a data set closed in its folder found (DatensatzEinmalNeuLaden).
struct NeuLadenAntwort {
    bool geladen = false; // loaded (an index it could not load has said so)
    // Not loaded: the words of the one box that says why and asks for another data set (no data
    // set in the folder held, or the folder's name leading elsewhere now, said first where it
    // stands); empty where the load itself said why.
    QString waehlen;
};

// Loads the data set of g again after its files were closed with its folder held
// (DatensatzSchliessenImOrdner): whether a data set stands in the folder held is asked once, and
// the reload goes on from that answer: none there, nothing is loaded and nothing said; else the
// load from the folder held (LadeDaten), which opens nothing at a name that leads elsewhere now.
// Every reload of the program goes through here, and the answer is kept for the one who offers
// another data set once the action that closed the set has ended (NeuLadenAntwortNehmen).
NeuLadenAntwort DatensatzEinmalNeuLaden(VlGlobal& g);
// The answer of g's last reload (DatensatzEinmalNeuLaden) not taken yet, taken: what the reload
// found is acted on, never asked again. None when no reload ran since it was last taken.
std::optional<NeuLadenAntwort> NeuLadenAntwortNehmen(VlGlobal& g);

// A data folder without print settings of its own gets the master copy's
// (PclassVorlageLesen): read only as a plain file of the size print settings have, and
// written only where nothing stands at the name.
void PclassUebernehmen(const VlGlobal& g);
// The printer message of the start-up.
QString KeinDruckerText();

} // namespace velto
