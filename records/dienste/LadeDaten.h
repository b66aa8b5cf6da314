#pragma once
// Loading a data set and making a pupil the current pupil.
//
// LadeDaten makes the data folder g.DatPfad the current data set, in a fixed order: it
// finishes or takes back a change an interrupted program left in the data or program folder
// (platform/journal/Journal.h; the user is told of each change once, however often the load takes
// the write lock), closes the pupil selection box (through the hook g.KlLstZSchliessen), recreates the shared
// tables, fills the grade words, opens the kept-open files, reads the school
// record, loads the class directory and every pointer index. SchuelerLesen turns a position
// of the current pupil list into AktSchueler and the 30 report parts ZeugnisTeile.
#include "records/Saetze.h"
#include "records/VlGlobal.h"

#include <array>
#include <functional>

namespace velto {

enum class LadeErgebnis {
    Geladen,   // everything loaded
    Fehler,    // loaded, but an index could not be loaded (its message was shown)
    Beenden    // a kept-open file or the class directory cannot be opened, or a journal of an
               // interrupted change waits (refused and no way out taken, not finished, or the data
               // set is not this program's alone to finish it): end the program. A message has
               // always said why: who holds the set, or that the user kept the lock or
               // registration of a program that no longer runs. Or the set was loaded again while
               // its folder is held and the folder's name leads elsewhere now: nothing was opened
               // and nothing said; the caller names it (LadeDaten's `verschoben`).
};

// A data set closed by DatensatzSchliessenImOrdner to be loaded again is loaded from the folder
// held while its name leads to it, and its folder is never opened again by its name. Where it
// leads elsewhere the load ends with nothing said; `verschoben` (when given) then gets what
// happened to the folder, in words (DatenordnerVerschobenText), for the caller's one box.
LadeErgebnis LadeDaten(VlGlobal& g, QString* verschoben = nullptr);

// A refused journal offers its ways out before the program ends, each only where it can work:
// its kept copies put back (JournalKopienZuruecklegen; not where that way would refuse, as over
// a file that holds neither state), the data folder's newest backup restored, or (no backup, or
// it failed) the change set aside and the data opened as they are, after which a box says per
// pupil of the change which state he holds. The box names the change (a save names its pupil)
// and what each way leaves: "der Stand vor dem Speichern", "der Stand der Sicherung ...", "die
// Dateien, wie sie liegen". It names at most JournalDateienGezeigt files;
// all of them stand in "<data folder>/sicherungen/Unterbrochene_Aenderung_<yyyyMMdd_hhmmss>_
// Dateien.txt" (the time the journal was last written), which the box names. The backup is the
// start-up's (it knows the archives): it installs this way out; without one only the first
// way is offered.
struct SicherungsAusweg {
    // The newest backup of the data folder `ordner` (automatic, or made by "Datenbestand
    // sichern" wherever it was written), in the user's words ("Z26_1234_151125.ZIP vom
    // 15.11.2025 18:02"); empty when there is none.
    std::function<QString(const QString& ordner)> beschreibung;
    // Restores it in place of the data files of `ordner` as one change, with the refused
    // journal `journal` and its side files kept aside; true when it stands. *meldung: what
    // was done, or why nothing was.
    std::function<bool(const QString& ordner, const QString& journal, QString* meldung)> zurueckholen;
    // The last way out, where there is no backup or it failed: the refused journal `journal` and
    // its side files moved out of `ordner`, so that the data set opens as it is. *meldung: where
    // they went, or why nothing was moved.
    std::function<bool(const QString& ordner, const QString& journal, QString* meldung)> beiseitelegen;
};
void setSicherungsAusweg(SicherungsAusweg weg);

// What killed runs of the program's class transport left in the data folder (their work
// folders, a read-back's unfinished backup folder): swept by every load that holds the data set's
// write lock once no change is left over there. The transport installs it.
void setLaufresteEntfernen(std::function<void(const VlGlobal& g)> entfernen);

// The name a pupil's remark file goes by where a message of the load tells of it (the box after
// a change that was cut off, and the one after setting it aside): its field's caption in the
// pupil's entry window, as the read-back names it. The record layer knows no window: the
// transport, which names the parts of a pupil for the read-back, installs it. `schueler` is his
// record as it stands in `datenOrdner`, nullptr where it could not be read; `art` the report
// kind and `feld` the field number the file's name carries. Empty where it knows none, and
// without it: the file is then "Bemerkungstext <feld + 1>".
using BemerkungsfeldBenenner =
    std::function<QString(const QString& datenOrdner, const SchuelerSatz* schueler, const QString& art, int feld)>;
void setBemerkungsfeldBenenner(BemerkungsfeldBenenner benenner);

// The grade words 0..8 ("---------------", " 1 sehr gut", ..., 16 blanks, "   *)keine Note").
const std::array<QString, 9>& NotenWorteTexte();

// Reads the pupil at position n (1..KlSchuelerAnz) of the current pupil list into
// AktSchueler and fills ZeugnisTeile 1..30. Does not change KlSchuelerPos. False (nothing
// changed) for a position outside the list, and after a file error.
bool SchuelerLesen(VlGlobal& g, qint16 n);

// The 30 report parts of a pupil record (element 0 unused): ZEUGNISDATEN split at its
// boundaries, the absence, aptitude and average fields as stored, and the two flags of
// positions 48 and 49 with a blank read as "0".
void ZeugnisTeileAusSatz(const SchuelerSatz& s, std::array<QString, 31>& teile);

// How an entry window writes the report parts back into ZEUGNISDATEN.
enum class ZeugnisFuegung {
    // The whole string is rebuilt from the parts (the secondary window): 219 blanks, every
    // part written at its positions as far as it reaches, the flags of positions 48, 49 and
    // 212-215 last, so they win over the compulsory-elective rows and the second slot list.
    Ganz,
    // The string as stored keeps every position but the kind (1), the subject table (2-4),
    // the grades (5-34), the class goal (55) and the sport exemption (56) (the primary-school
    // windows): bytes no window of that family owns survive a save untouched.
    Teilweise,
};

// The report-data string that a save stores: `gespeichert` is ZEUGNISDATEN as read fresh
// from the file (only used by the partial join); the result always has 219 characters.
QString ZeugnisdatenFuegen(ZeugnisFuegung art, const QString& gespeichert, const std::array<QString, 31>& teile);

// The same applied to a pupil record read fresh from the file.
void ZeugnisTeileInSatz(ZeugnisFuegung art, const std::array<QString, 31>& teile, SchuelerSatz& s);

// True when a printer to print on exists.
bool DruckerVorhanden();

} // namespace velto
