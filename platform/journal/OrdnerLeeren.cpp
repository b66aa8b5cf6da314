#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Datenordner.h"

#include "platform/journal/Fehlertexte.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <set>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

std::mutex& eigeneSchutz()
{
    static std::mutex m;
    return m;
}

std::set<OrdnerKennung>& eigene()
{
    static std::set<OrdnerKennung> e;
    return e;
}

// Empties the folder open at fd (pfad names it for the message). Every step goes from an open
// folder to a name in it, never through a path again, so nothing swapped in meanwhile is
// followed either. A folder in it is entered only when the program made it (`eigen` of the folder
// itself: it made this one too); any other is removed only while empty, and named in `fremd`
// (its path, the first found) where it is not.
bool leeren(int fd, const QString& pfad, bool eigen, QString& fremd, QString* fehler)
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
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(fd, n.c_str(), 0) != 0 && errno != ENOENT)
                return fehlgeschlagen(kind, errno, fehler);
            continue;
        }
        if (eigen && EigenerOrdnerKnoten(st.st_dev, st.st_ino)) {
            const int unter = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (unter < 0)
                return fehlgeschlagen(kind, errno, fehler);
            struct stat offen {};
            // Entered only as the very folder looked at (one put at the name meanwhile is not),
            // and only where it is the folder made, not a later one given its node.
            const bool dieser = ::fstat(unter, &offen) == 0 && offen.st_dev == st.st_dev && offen.st_ino == st.st_ino
                                && EigenerOrdner(unter);
            const bool ok = dieser && leeren(unter, kind, true, fremd, fehler);
            ::close(unter);
            if (!dieser) {
                if (fremd.isEmpty())
                    fremd = kind;
                continue;
            }
            if (!ok)
                return false;
        }
        // Not the program's: removed only while it is empty, never entered.
        if (::unlinkat(fd, n.c_str(), AT_REMOVEDIR) == 0) {
            EigenerOrdnerWeg(st.st_dev, st.st_ino);
            continue;
        }
        if (errno == ENOENT)
            continue;
        if (errno != ENOTEMPTY && errno != EEXIST)
            return fehlgeschlagen(kind, errno, fehler);
        if (fremd.isEmpty())
            fremd = kind;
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
    EigenerOrdnerWeg(am.st_dev, am.st_ino);
    OrdnerNameWeg(pfad);
    return true;
}

} // namespace

bool OrdnerKennungVon(int ordnerFd, const char* name, OrdnerKennung& k)
{
    struct statx sx {};
    const int art = (*name ? 0 : AT_EMPTY_PATH) | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT;
    if (::statx(ordnerFd, name, art, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0 || !S_ISDIR(sx.stx_mode))
        return false;
    const bool geboren = (sx.stx_mask & STATX_BTIME) != 0;
    k = OrdnerKennung{makedev(sx.stx_dev_major, sx.stx_dev_minor), ino_t(sx.stx_ino),
                      geboren ? int64_t(sx.stx_btime.tv_sec) : 0, geboren ? sx.stx_btime.tv_nsec : 0u};
    return true;
}

void EigenerOrdnerGemacht(const OrdnerKennung& k)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    eigene().insert(k);
}

bool EigenerOrdner(int ordnerFd, const char* name)
{
    OrdnerKennung k;
    if (!OrdnerKennungVon(ordnerFd, name, k))
        return false;
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    return eigene().count(k) > 0;
}

bool EigenerOrdnerAm(const QString& pfad, const struct ::stat& st)
{
    if (!EigenerOrdnerKnoten(st.st_dev, st.st_ino))
        return false;
    const Ordnerplatz p(pfad);
    OrdnerKennung k;
    if (!p || !OrdnerKennungVon(p.ordner(), p.name(), k) || k.geraet != st.st_dev || k.knoten != st.st_ino)
        return false;
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    return eigene().count(k) > 0;
}

bool EigenerOrdnerKnoten(dev_t geraet, ino_t knoten)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    const auto da = eigene().lower_bound(OrdnerKennung{geraet, knoten, INT64_MIN, 0});
    return da != eigene().end() && da->geraet == geraet && da->knoten == knoten;
}

void EigenerOrdnerWeg(dev_t geraet, ino_t knoten)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    auto& e = eigene();
    auto da = e.lower_bound(OrdnerKennung{geraet, knoten, INT64_MIN, 0});
    while (da != e.end() && da->geraet == geraet && da->knoten == knoten)
        da = e.erase(da);
}

QString OrdnerStehenGelassenText(const QString& ordner, const QString& fremd)
{
    const QString o = QDir::toNativeSeparators(QDir::cleanPath(ordner));
    const QString f = QDir::toNativeSeparators(QDir::cleanPath(fremd));
    const QString was = f == o ? QStringLiteral("er wurde nicht in diesem Programmlauf angelegt und enthält Ordner")
                               : QStringLiteral("er enthält den Ordner %1, den das Programm nicht angelegt hat").arg(f);
    return QStringLiteral("Der Ordner %1 wurde nicht entfernt: %2. Das Programm öffnet nichts, was es nicht selbst "
                          "angelegt hat. Bitte prüfen Sie, wem der Inhalt gehört, und entfernen Sie den Ordner von Hand, "
                          "wenn er nicht mehr gebraucht wird.")
        .arg(o, was);
}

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
    const bool eigen = EigenerOrdner(fd);
    QString fremd;
    const bool ok = leeren(fd, pfad, eigen, fremd, fehler);
    ::close(fd);
    OrdnerIndexVergessen(pfad);
    if (!ok)
        return false;
    if (!fremd.isEmpty()) {
        if (fehler)
            *fehler = OrdnerStehenGelassenText(pfad, eigen ? fremd : pfad);
        return false;
    }
    if (art != OrdnerLeerenArt::Entfernen)
        return true;
    return nameEntfernen(ordner, fehler);
}

} // namespace velto
