#pragma once
// The save of an entry window: the pupil's remark files and record as one change. Either all
// of it stands afterwards, or record and files are as they were and the caller has the
// reason; a failure is never reported as success.
//
// The record is read fresh from DZSN.DAT, the report parts are joined into it as the window's
// family does, the window's own further fields are set, FORMULAR only when a value is pending.
// The remark files are replaced through the folder's journal (written beside the old ones,
// then renamed); when the record cannot be written afterwards, the files are taken back.
#include "records/LadeDaten.h"
#include "records/Saetze.h"

#include <QByteArray>
#include <QList>
#include <QString>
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
    // left out by the caller, so its file is never overwritten.
    QList<std::pair<QString, QByteArray>> bemerkungen;
    // A new report-form key waiting to be stored (a kind change chose it); nullopt keeps the
    // stored FORMULAR as it is.
    std::optional<QString> formular;
    // Further fields of the window (the transfer report's average and recommendation).
    std::function<void(SchuelerSatz&)> weitereFelder;
};

// Carries out the save. True: files and record written, `gespeichert` holds the record as
// now stored. False: nothing changed, *fehler tells why.
bool ZeugnisSpeichern(const ZeugnisSpeicherung& s, SchuelerSatz& gespeichert, QString* fehler = nullptr,
                      Dateizugriff* fs = nullptr);

} // namespace velto
