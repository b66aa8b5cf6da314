#include "platform/journal/OrdnerLeeren.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Datenordner.h"

#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <optional>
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

bool eigenGemacht(const OrdnerKennung& k)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    return eigene().count(k) > 0;
}

QString pfadText(const QString& pfad) { return QDir::toNativeSeparators(QDir::cleanPath(pfad)); }

Geleert fehlgeschlagen(const QString& pfad, int nr, QString* fehler)
{
    if (fehler)
        *fehler = QStringLiteral("%1 kann nicht gelöscht werden: %2").arg(pfadText(pfad), DateiFehlerGrund(nr));
    return Geleert::Fehler;
}

// What stays where the program removes what it made: `ordner` itself (`fremd` is it) or the
// first thing in it this account did not make, with its kind and owner, and what the user can do.
QString stehenGelassenText(const QString& ordner, uid_t ordnerBesitzer, const QString& fremd, const struct stat& st)
{
    const QString o = pfadText(ordner);
    const QString f = pfadText(fremd);
    const QString art = S_ISDIR(st.st_mode) ? QStringLiteral("den Ordner %1, der %2 gehört und den")
        : S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? QStringLiteral("die Datei %1, die %2 gehört und die")
                                                     : QStringLiteral("den Eintrag %1, der %2 gehört und den");
    const QString was = f == o
        ? QStringLiteral("er gehört %1 und wurde nicht nachweislich von einem Programmlauf dieses Benutzerkontos (%2) "
                         "angelegt")
              .arg(BenutzerName(uint(ordnerBesitzer)), KontoName())
        : QStringLiteral("er enthält %1 kein Programmlauf dieses Benutzerkontos (%2) nachweislich angelegt hat")
              .arg(art.arg(f, BenutzerName(uint(st.st_uid))), KontoName());
    return QStringLiteral("Der Ordner %1 wurde nicht entfernt: %2. Das Programm entfernt nur, was es selbst angelegt "
                          "hat, und öffnet nichts anderes. Bitte prüfen Sie, wem der Inhalt gehört, und entfernen Sie den "
                          "Ordner von Hand, wenn er nicht mehr gebraucht wird.")
        .arg(o, was);
}

// One emptying: how each file goes, and the first thing found that stays.
struct Leerung {
    const Entferner* entferner = nullptr;
    QString* fehler = nullptr;
    QString fremd;
    struct stat fremdStand {};

    void bleibt(const QString& pfad, const struct stat& st)
    {
        if (fremd.isEmpty()) {
            fremd = pfad;
            fremdStand = st;
        }
    }
    // 0, or errno.
    int weg(int fd, const QString& pfad, const char* name, bool ordner) const
    {
        if (entferner)
            return (*entferner)(Ordnerplatz(fd, pfad, QByteArray(name))) ? 0 : (errno ? errno : EIO);
        if (::unlinkat(fd, name, ordner ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT)
            return 0;
        return errno;
    }
};

// The folder `name` in the open folder `obenFd` (which `oben` says it is), looked at as `st`,
// opened where this account proves it made it as this very folder: this run made it, or a gone
// run of this account made it there under that name. -1 otherwise.
int bewiesenOeffnen(int obenFd, const struct stat& oben, const char* name, const struct stat& st)
{
    OrdnerKennung k;
    const bool hier = EigenerOrdnerKnoten(st.st_dev, st.st_ino);
    if (!hier
        && (!OrdnerKennungVon(obenFd, name, k) || k.geraet != st.st_dev || k.knoten != st.st_ino
            || !VonToterLaufGemacht(k, oben.st_dev, oben.st_ino, QByteArray(name))))
        return -1;
    const int unter = ::openat(obenFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (unter < 0)
        return -1;
    // Entered only as the very folder looked at (one put at the name meanwhile is not), and only
    // where it is the folder made, not a later one given its node.
    OrdnerKennung offen;
    if (!OrdnerKennungVon(unter, "", offen) || offen.geraet != st.st_dev || offen.knoten != st.st_ino
        || !(hier ? eigenGemacht(offen) : offen == k)) {
        ::close(unter);
        return -1;
    }
    return unter;
}

enum class Stand { Leer, Rest, Fehler };

// Empties the folder open at fd (pfad names it, `selbst` what it is), proven this account's.
// Every step goes from an open folder to a name in it, never through a path again, so nothing
// swapped in meanwhile is followed either.
Stand leeren(int fd, const QString& pfad, const struct stat& selbst, Leerung& l)
{
    OrdnerEintraege eintraege;
    if (!eintraege.lesen(fd)) {
        fehlgeschlagen(pfad, errno, l.fehler);
        return Stand::Fehler;
    }
    std::vector<std::string> namen;
    eintraege.fuerJeden([&](const char* n, qsizetype laenge, uchar) { namen.emplace_back(n, size_t(laenge)); });
    bool rest = false;
    for (const std::string& n : namen) {
        const QString kind = pfad + QLatin1Char('/') + QFile::decodeName(n.c_str());
        struct stat st {};
        if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            fehlgeschlagen(kind, errno, l.fehler);
            return Stand::Fehler;
        }
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
            // A plain file or a link goes as the name it is (a second name the program gave a
            // data file goes, the file stays at its own).
            if (const int nr = l.weg(fd, pfad, n.c_str(), false)) {
                fehlgeschlagen(kind, nr, l.fehler);
                return Stand::Fehler;
            }
            continue;
        }
        const int unter = S_ISDIR(st.st_mode) ? bewiesenOeffnen(fd, selbst, n.c_str(), st) : -1;
        if (unter < 0) {
            // Not this account's, or no folder: never entered, never removed.
            l.bleibt(kind, st);
            rest = true;
            continue;
        }
        const Stand drin = leeren(unter, kind, st, l);
        ::close(unter);
        if (drin == Stand::Fehler)
            return drin;
        if (drin == Stand::Rest) {
            rest = true;
            continue;
        }
        if (const int nr = l.weg(fd, pfad, n.c_str(), true)) {
            fehlgeschlagen(kind, nr, l.fehler);
            return Stand::Fehler;
        }
        EigenerOrdnerWeg(st.st_dev, st.st_ino);
    }
    return rest ? Stand::Rest : Stand::Leer;
}

// The folder to be emptied, as it was opened: its descriptor and what it is, its path, and its
// place in the folder above (given, held by the caller, or found from its path when first asked).
class Ziel {
public:
    Ziel(int fd, const QString& pfad, const Ordnerplatz* platz, const OffenerOrdner* offen)
        : m_fd(fd), m_pfad(pfad), m_gegeben(platz), m_offen(offen)
    {
    }
    int fd() const { return m_fd; }
    const QString& pfad() const { return m_pfad; }
    const Ordnerplatz& platz()
    {
        if (m_gegeben)
            return *m_gegeben;
        if (!m_gefunden)
            m_gefunden.emplace(m_pfad);
        return *m_gefunden;
    }
    // Whether the name in the folder above still leads to this folder (`selbst`); `am` what it
    // leads to. False, with errno ENOENT, where nothing stands there.
    bool amNamen(const struct stat& selbst, struct stat& am)
    {
        const Ordnerplatz& p = platz();
        if (!p || ::fstatat(p.ordner(), p.name(), &am, AT_SYMLINK_NOFOLLOW) != 0) {
            errno = ENOENT;
            return false;
        }
        errno = 0;
        return am.st_dev == selbst.st_dev && am.st_ino == selbst.st_ino;
    }
    QString ersetztGrund() const
    {
        return m_offen ? m_offen->ersetztGrund()
                       : QStringLiteral("Der Ordner %1 ist nicht mehr der Ordner, in dem das Programm arbeitet: er wurde "
                                        "verschoben oder durch etwas anderes ersetzt.")
                             .arg(QDir::toNativeSeparators(m_pfad));
    }

private:
    int m_fd;
    QString m_pfad;
    const Ordnerplatz* m_gegeben;
    const OffenerOrdner* m_offen;
    std::optional<Ordnerplatz> m_gefunden;
};

// The name of the folder `z` (open, `selbst` what it is) removed from the folder above, and only
// while the name is still that folder; a folder that is not empty stays (Fehler).
Geleert nameEntfernen(Ziel& z, const struct stat& selbst, const Leerung& l)
{
    struct stat am {};
    if (!z.amNamen(selbst, am)) {
        if (errno == ENOENT)
            return Geleert::Ja; // its name is gone: nothing of it is left there
        if (l.fehler)
            *l.fehler = z.ersetztGrund();
        return Geleert::Fehler;
    }
    const Ordnerplatz& p = z.platz();
    if (l.entferner) {
        if (!(*l.entferner)(p))
            return fehlgeschlagen(z.pfad(), errno ? errno : EIO, l.fehler);
    } else if (::unlinkat(p.ordner(), p.name(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        return fehlgeschlagen(z.pfad(), errno, l.fehler);
    }
    EigenerOrdnerWeg(am.st_dev, am.st_ino);
    OrdnerNameWeg(z.pfad());
    return Geleert::Ja;
}

// Whether this account made the folder `z` (`k` and `selbst` what it is): this run, or a gone
// run of this account at the place its name is in now.
bool ordnerBewiesen(Ziel& z, const OrdnerKennung& k, const struct stat& selbst)
{
    if (eigenGemacht(k))
        return true;
    struct stat am {}, oben {};
    return z.amNamen(selbst, am) && OrdnerStand(z.platz().ordner(), oben)
        && VonToterLaufGemacht(k, oben.st_dev, oben.st_ino, z.platz().nameBytes());
}

// Names the leftover `k` once (in *text where given): the text `text` makes.
void einmalNennen(const OrdnerKennung& k, QString* text, const std::function<QString()>& wie)
{
    if (!text)
        return;
    text->clear();
    if (RestSchonGenannt(k))
        return;
    *text = wie();
    RestGenannt(k);
}

// OrdnerBewiesenLeeren of the folder `z`.
Geleert bewiesenLeeren(Ziel& z, OrdnerLeerenArt art, Leerung& l)
{
    struct stat selbst {};
    OrdnerKennung k;
    if (::fstat(z.fd(), &selbst) != 0 || !OrdnerKennungVon(z.fd(), "", k))
        return fehlgeschlagen(z.pfad(), errno, l.fehler);
    // An empty folder's name removes no file (the system refuses it while anything is in it).
    if (art == OrdnerLeerenArt::LeerEntfernen)
        return nameEntfernen(z, selbst, l);
    if (!ordnerBewiesen(z, k, selbst)) {
        // Not this account's: not entered, not removed, named once.
        einmalNennen(k, l.fehler, [&] { return stehenGelassenText(z.pfad(), selbst.st_uid, z.pfad(), selbst); });
        return Geleert::StehenGelassen;
    }
    // Read only once proven: another account's folder this account may not list is named with
    // its owner above, not refused as unreadable.
    const int lesbar = OrdnerLesbar(z.fd());
    if (lesbar < 0)
        return fehlgeschlagen(z.pfad(), errno, l.fehler);
    const Stand s = leeren(lesbar, z.pfad(), selbst, l);
    ::close(lesbar);
    OrdnerIndexVergessen(z.pfad());
    if (s == Stand::Fehler)
        return Geleert::Fehler;
    if (s == Stand::Rest) {
        einmalNennen(k, l.fehler, [&] { return stehenGelassenText(z.pfad(), selbst.st_uid, l.fremd, l.fremdStand); });
        return Geleert::StehenGelassen;
    }
    if (art != OrdnerLeerenArt::Entfernen)
        return Geleert::Ja;
    return nameEntfernen(z, selbst, l);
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

void EigenerOrdnerAngelegt(const OrdnerKennung& k, const struct ::stat& oben, const QByteArray& name,
                           const QByteArray& seitenName, bool sichern)
{
    LaufOrdnerEintragen(k, oben.st_dev, oben.st_ino, name, seitenName, sichern);
}

void EigenerOrdnerGemacht(const OrdnerKennung& k)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    eigene().insert(k);
}

bool EigenerOrdner(int ordnerFd, const char* name)
{
    OrdnerKennung k;
    return OrdnerKennungVon(ordnerFd, name, k) && eigenGemacht(k);
}

bool EigenerOrdnerAm(const QString& pfad, const struct ::stat& st)
{
    if (!EigenerOrdnerKnoten(st.st_dev, st.st_ino))
        return false;
    const Ordnerplatz p(pfad);
    OrdnerKennung k;
    if (!p || !OrdnerKennungVon(p.ordner(), p.name(), k) || k.geraet != st.st_dev || k.knoten != st.st_ino)
        return false;
    return eigenGemacht(k);
}

bool EigenerOrdnerKnoten(dev_t geraet, ino_t knoten)
{
    const std::lock_guard<std::mutex> g(eigeneSchutz());
    const auto da = eigene().lower_bound(OrdnerKennung{geraet, knoten, INT64_MIN, 0});
    return da != eigene().end() && da->geraet == geraet && da->knoten == knoten;
}

void EigenerOrdnerWeg(dev_t geraet, ino_t knoten)
{
    {
        const std::lock_guard<std::mutex> g(eigeneSchutz());
        auto& e = eigene();
        auto da = e.lower_bound(OrdnerKennung{geraet, knoten, INT64_MIN, 0});
        while (da != e.end() && da->geraet == geraet && da->knoten == knoten)
            da = e.erase(da);
    }
    LaufOrdnerWeg(geraet, knoten);
}

Geleert OrdnerBewiesenLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art, QString* text, const Entferner* entferner)
{
    if (!ordner) {
        if (ordner.fehlerNr() == ENOENT)
            return Geleert::Ja;
        if (text)
            *text = ordner.fehler();
        return Geleert::Fehler;
    }
    // Looked at from the folder opened; listed only once proven this account's, and an empty
    // folder's name goes without a look inside.
    const int fd = ::fcntl(ordner.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return fehlgeschlagen(ordner.pfad(), errno, text);
    Leerung l;
    l.entferner = entferner;
    l.fehler = text;
    Ziel z(fd, ordner.pfad(), nullptr, &ordner);
    const Geleert g = bewiesenLeeren(z, art, l);
    ::close(fd);
    return g;
}

Geleert OrdnerBewiesenLeerenAm(const Ordnerplatz& platz, OrdnerLeerenArt art, QString* text, const Entferner* entferner)
{
    if (!platz) {
        if (platz.fehler() == ENOENT || platz.fehler() == 0)
            return Geleert::Ja;
        return fehlgeschlagen(platz.pfad(), platz.fehler(), text);
    }
    int nr = 0;
    QString grund;
    const int offen = UnterordnerOeffnen(platz.ordner(), platz.ordnerPfad(), platz.nameBytes(), nr, grund);
    if (offen < 0) {
        if (nr == ENOENT)
            return Geleert::Ja;
        if (text)
            *text = grund.isEmpty() ? OrdnerFehlerText(platz.pfad(), nr) : grund;
        return Geleert::Fehler;
    }
    // Looked at through the descriptor that only names it: listed only once proven this account's
    // (one this account may not enter is named with its owner), an empty folder's name goes
    // without a look inside.
    Leerung l;
    l.entferner = entferner;
    l.fehler = text;
    Ziel z(offen, platz.pfad(), &platz, nullptr);
    const Geleert g = bewiesenLeeren(z, art, l);
    ::close(offen);
    return g;
}

bool OrdnerSicherLeeren(const OffenerOrdner& ordner, OrdnerLeerenArt art, QString* fehler)
{
    return OrdnerBewiesenLeeren(ordner, art, fehler) == Geleert::Ja;
}

} // namespace velto
