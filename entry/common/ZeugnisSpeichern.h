#pragma once
// The save of an entry window: everything it writes is one journalled change, wholly as it
// was or wholly new after a failure or a kill at any step.
//
// The change is an AenderungsKlammer (platform/journal/Austausch.h) on the data folder: before
// anything is written, the pupil's record (its bytes in DZSN.DAT), every remark file to be
// written and the further records the window writes (personal remark lines of BEMPERS.DAT) are
// kept and synced, each record alone, never its whole file, and a journal that takes them back
// is written, naming the pupil. Then the further records are written, the record is read fresh
// and the report parts are joined into it as the window's family does, the window's own fields
// are set, FORMULAR only when a value is pending, and record and remark files are written in
// place and synced. Removing the journal is the moment the change stands. A failure takes every
// file back; a kill is taken back by the next load, which says so and names the pupil.
//
// Before the change the record and remark files on disk are compared with what the window
// loaded (when it says): a pupil another program saved meanwhile is not written over
// (SpeicherStand::FremdGeaendert). Each remark file is read once for the save, within the bound of
// a remark: that reading decides the comparison and whether the file changes at all, and the
// change's journal takes the old file's checksum from it. The caller holds the data set's write
// lock (records/dienste/Mehrplatz.h) from the comparison to the end of the change.
#include "platform/journal/Austausch.h"
#include "records/dienste/LadeDaten.h"
#include "records/Saetze.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace velto {

class Dateizugriff;
class Ordnerplatz;

struct ZeugnisSpeicherung {
    QString schuelerDatei;    // full path of DZSN.DAT
    qint64 satzNr = 0;        // the pupil's record
    ZeugnisFuegung fuegung = ZeugnisFuegung::Teilweise;
    std::array<QString, 31> teile;
    // Remark files to write: full path and RTF. A field whose file could not be loaded is
    // left out by the caller, so its file is never overwritten. A file that already holds
    // these bytes is not written again.
    QList<std::pair<QString, QByteArray>> bemerkungen;
    // A new report-form key waiting to be stored (a kind change chose it); nullopt keeps the
    // stored FORMULAR as it is.
    std::optional<QString> formular;
    // Further fields of the window (the transfer report's average and recommendation).
    std::function<void(SchuelerSatz&)> weitereFelder;

    // The change in the user's words, naming the pupil; a load that finishes or takes back an
    // interrupted save shows it.
    QString beschreibung;
    // What the window loaded: the record's bytes and the remark files (nullopt: there was no
    // file). Set, they are compared with the disk before anything is written.
    std::optional<QByteArray> geladenerSatz;
    QList<std::pair<QString, std::optional<QByteArray>>> geladeneDateien;
    // Further parts of files of the data folder the save writes, each with its new bytes (the
    // records of BEMPERS.DAT a remark's lines take or free, its header): kept alone by the
    // change and written before the record. Room for a part beyond its file's end is made
    // just before the change (zero bytes, which the change keeps as the part's old ones); a
    // whole part (ab < 0) is a file that does not exist yet, written whole.
    QList<KlammerTeil> weitereTeile;
};

enum class SpeicherStand {
    Gespeichert,
    Fehler,         // nothing changed; the reason in *fehler
    FremdGeaendert, // another program changed the pupil since the window loaded it; nothing written
};

struct SpeicherErgebnis {
    SpeicherStand stand = SpeicherStand::Fehler;
    QString fremdeDatei; // FremdGeaendert: the file found changed
    bool geschrieben = false; // Gespeichert: something was written (not so when nothing differed)
    explicit operator bool() const { return stand == SpeicherStand::Gespeichert; }
};

// Carries out the save. Gespeichert: files and record written, `gespeichert` holds the record
// as now stored. Otherwise nothing changed and *fehler (Fehler) tells why, in German, naming
// the data folder where a write failed (disk full, read-only).
SpeicherErgebnis ZeugnisSpeichern(const ZeugnisSpeicherung& s, SchuelerSatz& gespeichert, QString* fehler = nullptr,
                                  Dateizugriff* fs = nullptr);

// The contents of a file as a save compares them: nullopt when there is none, or none that can
// be read as a remark file is (no plain file, too long). The file is found whatever the case of
// its name; *gefunden (when given): the path it was found at, else the path as given.
std::optional<QByteArray> DateiStand(const QString& pfad, QString* gefunden = nullptr);
// The same at a place already found (Datenordner.h).
std::optional<QByteArray> DateiStand(const Ordnerplatz& platz, QString* gefunden = nullptr);

} // namespace velto
