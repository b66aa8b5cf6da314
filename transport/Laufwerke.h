#pragma once
// The media of the data transport. Where Windows names a drive by its letter, a medium here
// is named by its mount point ("/media/anna/STICK/"); that is also what the print settings
// keep as the remembered transport medium (TransportLW, line 16 of PCLASS), a single blank
// when none is known. A letter a data set brought from Windows names no mount point and is
// passed over like a medium that is gone.
#include "platform/journal/Datenordner.h"

#include <QString>

namespace velto {

// The transport medium: the remembered one (the print settings' TransportLW) when it is
// mounted and ready, otherwise the first ready removable medium, otherwise empty. A mount
// point ending in "/".
QString SLwUFixed(const QString& transportLW);

// Where a transport window reads and writes: the transport medium (SLwUFixed), or, when no
// removable medium is mounted, the user's own report folder ~/Zeugnisse/ (which need not
// exist yet: it is made when something is written there).
struct TransportOrt {
    QString ordner;          // ending in "/"
    bool ohneMedium = false; // the own folder stands in for a medium
};
TransportOrt TransportOrtFuer(const QString& transportLW);
// What a window says once when it uses the own folder instead of a medium.
QString OhneMediumHinweis();
// True for the own report folder and every folder inside it.
bool ImEigenenOrdner(const QString& pfad);

// Waits for the medium or folder `laufwerk`: while it cannot be read, asks "Legen Sie einen
// Datenträger in " + laufwerk + " ein!" (OK and Cancel, title "Datensicherung"); OK looks
// again. True as soon as it can be read (no question when it can be at once), false after
// Cancel. A folder of the own report folder is no medium: it is made when missing, and one that
// cannot be made is told with why it cannot (title "Datensicherung"), false. With `offen`, an
// action that writes there is handed the medium or folder opened once for it (the folder made,
// as made): what it writes while it holds it lands in the folder opened.
bool LWBereit(const QString& laufwerk, OffenerOrdner* offen = nullptr);

// The mount point of the medium that holds path, or the folder of path when no known medium
// holds it.
QString LaufwerkVon(const QString& pfad);

} // namespace velto
