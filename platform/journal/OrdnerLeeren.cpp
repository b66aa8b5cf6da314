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
    const int kopie = ::dup(fd);
    DIR* d = kopie < 0 ? nullptr : ::fdopendir(kopie);
    if (!d) {
        const int nr = errno;
        if (kopie >= 0)
            ::close(kopie);
        return fehlgeschlagen(pfad, nr, fehler);
    }
    std::vector<std::string> namen;
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            namen.push_back(n);
    }
    const int leseFehler = errno;
    ::closedir(d);
    if (leseFehler != 0)
        return fehlgeschlagen(pfad, leseFehler, fehler);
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

// A folder that is not emptied: a link in its place, or no folder at all.
bool abgelehnt(const QString& pfad, bool link, QString* fehler)
{
    if (fehler)
        *fehler = (link ? QStringLiteral("Der Ordner %1 ist eine Verknüpfung; er wird nicht geleert.")
                        : QStringLiteral("%1 ist kein Ordner; er wird nicht geleert."))
                      .arg(QDir::toNativeSeparators(pfad));
    return false;
}

} // namespace

bool OrdnerSicherLeeren(const QString& ordner, OrdnerLeerenArt art, QString* fehler)
{
    // Without a trailing "/": that would make the system follow a link in the last part.
    const QString pfad = QDir::cleanPath(ordner);
    if (ordner.trimmed().isEmpty()) {
        if (fehler)
            *fehler = QStringLiteral("Kein Ordner angegeben.");
        return false;
    }
    // Asked at its name in the folder above as that is reached (a folder held, or the data
    // folder its set holds, from what was opened; no folder below a data folder through a link).
    const Ordnerplatz p(pfad);
    if (!p) {
        if (!p.grund().isEmpty()) {
            if (fehler)
                *fehler = p.grund();
            return false;
        }
        if (p.fehler() == ENOENT)
            return true;
        return fehlgeschlagen(pfad, p.fehler(), fehler);
    }
    struct stat st {};
    if (::fstatat(p.ordner(), p.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        return fehlgeschlagen(pfad, errno, fehler);
    }
    if (!S_ISDIR(st.st_mode))
        return abgelehnt(pfad, S_ISLNK(st.st_mode), fehler);
    // Opened without following a link: one put there since the look above is refused too.
    const int fd = ::openat(p.ordner(), p.name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? abgelehnt(pfad, errno == ELOOP, fehler)
                                                  : fehlgeschlagen(pfad, errno, fehler);
    const bool ok = leeren(fd, pfad, fehler);
    ::close(fd);
    OrdnerIndexVergessen(pfad);
    if (!ok)
        return false;
    // Removed from the folder above as it was reached, never through a link: a folder swapped
    // for one meanwhile stays.
    if (art == OrdnerLeerenArt::Entfernen && ::unlinkat(p.ordner(), p.name(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        return fehlgeschlagen(pfad, errno, fehler);
    if (art == OrdnerLeerenArt::Entfernen)
        OrdnerNameWeg(pfad);
    return true;
}

} // namespace velto
