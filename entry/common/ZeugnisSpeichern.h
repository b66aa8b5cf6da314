#pragma once
// The save of an entry window: everything it writes is one journalled change, wholly as it
// was or wholly new after a failure or a kill at any step.
//
// The change is an AenderungsKlammer (platform/journal/Austausch.h) on the data folder: before
// anything is written, the pupil's record (its bytes in DZSN.DAT), every remark file to be
// written and every further file the window's own steps change in place (BEMPERS.DAT) are
// copied and synced, and a journal that takes them back is written, naming the pupil. Then the
// window's steps store what they keep elsewhere (personal remark lines), the record is read
// fresh and the report parts are joined into it as the window's family does, the window's own
// fields are set, FORMULAR only when a value is pending, and record and remark files are written
// in place and synced; the freeing of lines no longer used follows. Removing the journal is the
// moment the change stands. A failure takes every file back; a kill is taken back by the next
// load, which says so and names the pupil.
//
// Before the change the record and remark files on disk are compared with what the window
// loaded (when it says): a pupil another program saved meanwhile is not written over
// (SpeicherStand::FremdGeaendert). The caller holds the data set's write lock
// (records/dienste/Mehrplatz.h) from the comparison to the end of the change.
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
    // Files of the data folder the steps below change in place (BEMPERS.DAT): kept whole by
    // the change, so that they go back with it.
    QStringList weitereDateien;
    // Inside the change, before the record is built (personal remark lines stored). False
    // (*fehler) ends the save; everything is taken back.
    std::function<bool(QString* fehler)> vorDemSatz;
    // Inside the change, after record and files are written (lines no longer used freed).
    std::function<void()> nachDemSatz;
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
// be read as a remark file is (no plain file, too long).
std::optional<QByteArray> DateiStand(const QString& pfad);

} // namespace velto
