#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Datenordner.h"

#include "platform/journal/Journal.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

bool fehlgeschlagen(const QString& pfad, int nr, QString* fehler)
{
    if (fehler)
        *fehler = QStringLiteral("%1 kann nicht gelöscht werden: %2").arg(QDir::toNativeSeparators(pfad), DateiFehlerGrund(nr));
    return false;
}

// Empties the folder open at fd (pfad names it for the message). Every step goes from an open
// folder to a name in it, never through a path again, so nothing swapped in meanwhile is
// followed either.
bool leeren(int fd, const QString& pfad, QString* fehler)
{
    OrdnerEintraege eintraege;
    if (!eintraege.lesen(fd))
        return fehlgeschlagen(pfad, errno, fehler);
    std::vector<std::string> namen;
    eintraege.fuerJeden([&](const char* n, qsizetype laenge, uchar) { namen.emplace_back(n, size_t(laenge)); });
    for (const std::string& n : namen) {
        const QString kind = pfad + QLatin1Char('/') + QFile::decodeName(n.c_str());
        struct stat st {};
        if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return fehlgeschlagen(kind, errno, fehler);
        }
        if (S_ISDIR(st.st_mode)) {
            const int unter = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (unter < 0)
                return fehlgeschlagen(kind, errno, fehler);
            const bool ok = leeren(unter, kind, fehler);
            ::close(unter);
            if (!ok)
                return false;
            if (::unlinkat(fd, n.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return fehlgeschlagen(kind, errno, fehler);
        } else if (::unlinkat(fd, n.c_str(), 0) != 0 && errno != ENOENT) {
            return fehlgeschlagen(kind, errno, fehler);
        }
    }
    return true;
}

// The name of the folder `ordner` (open) removed from the folder above as that is reached (a
// folder held, or the data folder its set holds), and only while the name is still the folder
// opened; a folder that is not empty stays (false).
bool nameEntfernen(const OffenerOrdner& ordner, QString* fehler)
{
    const QString& pfad = ordner.pfad();
    const Ordnerplatz p(pfad);
    struct stat am {};
    if (!p || ::fstatat(p.ordner(), p.name(), &am, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // its name is gone: nothing of it is left there
    if (!ordner.ist(am.st_dev, am.st_ino)) {
        if (fehler)
            *fehler = ordner.ersetztGrund();
        return false;
    }
    if (::unlinkat(p.ordner(), p.name(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return fehlgeschlagen(pfad, errno, fehler);
    OrdnerNameWeg(pfad);
    return true;
}

} // namespace

bool OrdnerSicherLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art, QString* fehler)
{
    if (!ordner) {
        if (ordner.fehlerNr() == ENOENT)
            return true;
        if (fehler)
            *fehler = ordner.fehler();
        return false;
    }
    const QString& pfad = ordner.pfad();
    if (art == OrdnerLeerenArt::LeerEntfernen)
        return nameEntfernen(ordner, fehler);
    // Listed from the folder opened (opened again only where its descriptor is one for passing
    // it alone).
    const int fd = OrdnerLesbar(ordner.fd());
    if (fd < 0)
        return fehlgeschlagen(pfad, errno, fehler);
    const bool ok = leeren(fd, pfad, fehler);
    ::close(fd);
    OrdnerIndexVergessen(pfad);
    if (!ok || art != OrdnerLeerenArt::Entfernen)
        return ok;
    return nameEntfernen(ordner, fehler);
}

} // namespace velto
