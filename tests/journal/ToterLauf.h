#pragma once
// What a run of this account that was killed leaves of a folder it made: the folder where the run
// made it, and the folder on that run's book in the account's state folder, a book whose lock no
// one holds (platform/journal/Kontoordner.h), exactly as the folder maker writes it.
#include "platform/journal/OrdnerLeeren.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

// The token of such a run (as JournalKennung gives one).
inline const QString ToteKennung = QStringLiteral("70DE0000000000AA");

// The folder at `pfad` put on the book of the run `kennung`, as that run put it there when it
// made it; `endName`: the name it was to be put at, where it stands at the side name it was made
// under (the run was killed while it made it). False where it cannot be.
inline bool VomToterLauf(const QString& pfad, const QString& kennung = ToteKennung, const QString& endName = {})
{
    const QFileInfo fi(pfad);
    const int oben = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat o {};
    OrdnerKennung k;
    const QByteArray name = QFile::encodeName(fi.fileName());
    const bool ok = oben >= 0 && ::fstat(oben, &o) == 0 && OrdnerKennungVon(oben, name.constData(), k)
                    && LaufOrdnerEintragenFuer(kennung, k, o.st_dev, o.st_ino,
                                               endName.isEmpty() ? name : QFile::encodeName(endName),
                                               endName.isEmpty() ? QByteArray() : name);
    if (oben >= 0)
        ::close(oben);
    return ok;
}

} // namespace velto::test
