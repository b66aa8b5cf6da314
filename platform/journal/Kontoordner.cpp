#include "platform/journal/Kontoordner.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Namen.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

constexpr char BuchPraefix[] = "ordner-";
constexpr char GenanntName[] = "genannt";
// How much of a book or of the told leftovers is read: a run makes a few folders, a user is told
// of a few leftovers; a file beyond this was written by no run of the program.
constexpr off_t BuchHoechstens = off_t(1) << 20;
constexpr off_t GenanntHoechstens = off_t(1) << 18;
// The books of gone runs kept at most: one that names folders no run removes (a folder of
// backups, a kept read-back) outlives its run; past these the oldest goes, and what it named is
// no longer proven this account's (left and named, never removed).
constexpr size_t ToteBuecherHoechstens = 64;

struct Eintrag {
    OrdnerKennung k;
    dev_t obenGeraet = 0;
    ino_t obenKnoten = 0;
    QByteArray name;
    QByteArray seite;
};

struct Buch {
    int fd = -1;
    off_t gelesen = 0; // read up to here (whole lines)
    std::vector<Eintrag> eintraege; // what it names still standing, as far as it says
};

struct Zustand {
    std::mutex schutz;
    bool gesucht = false;
    bool beendet = false;
    int ordner = -1;
    QString pfad;
    Buch eigenes;
    QByteArray eigenerName; // its file's name
    bool eigenesGesucht = false;
    pid_t eigenesVon = 0;
    std::map<QByteArray, Buch> tote;     // held: their runs are gone
    std::map<QByteArray, int> lebende;   // open, their runs still run
    std::set<OrdnerKennung> genannt;
    bool genanntGelesen = false;
    int genanntFd = -1;
};

Zustand& zustand()
{
    static Zustand* z = new Zustand;
    return *z;
}

QString zustandsPfad()
{
    const QString eigen = qEnvironmentVariable("VELTO_ZUSTAND");
    if (!eigen.isEmpty())
        return QDir::isAbsolutePath(eigen) ? QDir::cleanPath(eigen) : QString();
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg + QStringLiteral("/velto"));
    const QString heim = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(heim))
        return QDir::cleanPath(heim + QStringLiteral("/.local/state/velto"));
    return QString();
}

// The folder at `pfad`, made (for this account alone) where it and folders above it are missing.
int ordnerOeffnen(const QString& pfad, int tiefe)
{
    int fd;
    do {
        fd = ::open(DateinameBytes(pfad).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    if (fd >= 0 || errno != ENOENT || tiefe > 16 || schnitt < 0)
        return fd;
    const QString obenPfad = schnitt == 0 ? QStringLiteral("/") : pfad.left(schnitt);
    const int oben = ordnerOeffnen(obenPfad, tiefe + 1);
    if (oben < 0)
        return -1;
    const QByteArray name = DateinameBytes(pfad.mid(schnitt + 1));
    int nr = 0;
    QString grund;
    if (::mkdirat(oben, name.constData(), 0700) == 0 || errno == EEXIST)
        fd = UnterordnerOeffnen(oben, obenPfad, name, nr, grund);
    ::close(oben);
    return fd;
}

// How a file of the state folder is opened: a book of another run (read, and locked when its run
// is gone), this run's book and the leftovers named (appended to, made where missing), a file
// written anew in place of one (made, emptied).
enum class Zugang { Lesen, Anhaengen, Neu };

// A file of the state folder, never through a link; -1 with errno.
int dateiOeffnen(int ordner, const QByteArray& name, Zugang zugang)
{
    const int art = zugang == Zugang::Lesen ? O_RDWR : zugang == Zugang::Anhaengen ? O_RDWR | O_CREAT | O_APPEND
                                                                                  : O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    int fd;
    do {
        fd = ::openat(ordner, name.constData(), art | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Only a plain file of this account's, of one name, is one of its own.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// The system's lock on the whole of `fd` for this open: held by a run for as long as it runs.
bool sperren(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool ganzSchreiben(int fd, const QByteArray& text)
{
    qsizetype geschrieben = 0;
    while (geschrieben < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + geschrieben, size_t(text.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        geschrieben += n;
    }
    return true;
}

// The state folder, opened once: this account's, written by no one else.
int ordner(Zustand& z)
{
    if (z.gesucht)
        return z.ordner;
    z.gesucht = true;
    const QString pfad = zustandsPfad();
    if (pfad.isEmpty())
        return -1;
    const int fd = ordnerOeffnen(pfad, 0);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022))) {
        ::close(fd);
        return -1;
    }
    z.ordner = fd;
    z.pfad = pfad;
    return fd;
}

QByteArray kennungText(const OrdnerKennung& k)
{
    char text[96];
    std::snprintf(text, sizeof text, "%llx %llx %llx %x", static_cast<unsigned long long>(k.geraet),
                  static_cast<unsigned long long>(k.knoten), static_cast<unsigned long long>(k.geborenS),
                  unsigned(k.geborenNs));
    return QByteArray(text);
}

bool kennungLesen(const QList<QByteArray>& teile, qsizetype ab, OrdnerKennung& k)
{
    if (teile.size() < ab + 4)
        return false;
    bool ok[4] = {};
    k.geraet = dev_t(teile.at(ab).toULongLong(&ok[0], 16));
    k.knoten = ino_t(teile.at(ab + 1).toULongLong(&ok[1], 16));
    k.geborenS = int64_t(teile.at(ab + 2).toULongLong(&ok[2], 16));
    k.geborenNs = uint32_t(teile.at(ab + 3).toUInt(&ok[3], 16));
    return ok[0] && ok[1] && ok[2] && ok[3];
}

QByteArray eintragText(const Eintrag& e)
{
    char oben[48];
    std::snprintf(oben, sizeof oben, " %llx %llx ", static_cast<unsigned long long>(e.obenGeraet),
                  static_cast<unsigned long long>(e.obenKnoten));
    return QByteArrayLiteral("+ ") + kennungText(e.k) + oben + e.name.toHex() + ' ' + e.seite.toHex() + '\n';
}

QByteArray wegText(dev_t geraet, ino_t knoten)
{
    char text[48];
    std::snprintf(text, sizeof text, "- %llx %llx\n", static_cast<unsigned long long>(geraet),
                  static_cast<unsigned long long>(knoten));
    return QByteArray(text);
}

// The whole lines of `fd` from where the book was read so far, within the bound.
QList<QByteArray> neueZeilen(int fd, off_t& gelesen, off_t hoechstens)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= gelesen || gelesen >= hoechstens)
        return {};
    QByteArray text(qsizetype(std::min<off_t>(st.st_size, hoechstens) - gelesen), Qt::Uninitialized);
    qsizetype da = 0;
    while (da < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + da, size_t(text.size() - da), gelesen + da);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        da += n;
    }
    text.truncate(da);
    text.truncate(text.lastIndexOf('\n') + 1);
    gelesen += text.size();
    QList<QByteArray> zeilen = text.split('\n');
    zeilen.removeLast();
    return zeilen;
}

void zeilenNehmen(Buch& b)
{
    for (const QByteArray& zeile : neueZeilen(b.fd, b.gelesen, BuchHoechstens)) {
        const QList<QByteArray> teile = zeile.split(' ');
        Eintrag e;
        if (teile.value(0) == "+" && teile.size() == 9 && kennungLesen(teile, 1, e.k)) {
            bool ok1 = false, ok2 = false;
            e.obenGeraet = dev_t(teile.at(5).toULongLong(&ok1, 16));
            e.obenKnoten = ino_t(teile.at(6).toULongLong(&ok2, 16));
            e.name = QByteArray::fromHex(teile.at(7));
            e.seite = QByteArray::fromHex(teile.at(8));
            if (ok1 && ok2 && !e.name.isEmpty())
                b.eintraege.push_back(std::move(e));
        } else if (teile.value(0) == "-" && teile.size() == 3) {
            const dev_t geraet = dev_t(teile.at(1).toULongLong(nullptr, 16));
            const ino_t knoten = ino_t(teile.at(2).toULongLong(nullptr, 16));
            std::erase_if(b.eintraege, [&](const Eintrag& x) { return x.k.geraet == geraet && x.k.knoten == knoten; });
        }
    }
}

void buchSchliessen(Zustand& z, const QByteArray& name, Buch& b, bool entfernen)
{
    // Removed while its lock is held here: no run writes it any more.
    if (entfernen && z.ordner >= 0)
        ::unlinkat(z.ordner, name.constData(), 0);
    if (b.fd >= 0)
        ::close(b.fd);
    b.fd = -1;
}

// The books of this account's other runs looked at again: a new one opened, one whose run is
// gone now taken (its lock held here from then on), the lines added to one taken read.
void toteSuchen(Zustand& z)
{
    const int o = ordner(z);
    if (o < 0)
        return;
    {
        const QByteArray eigen = QByteArray(BuchPraefix) + JournalKennung().toLatin1();
        OrdnerEintraege eintraege;
        const int lesbar = OrdnerLesbar(o);
        if (lesbar >= 0 && eintraege.lesen(lesbar)) {
            eintraege.fuerJeden([&](const char* n, qsizetype laenge, uchar) {
                const QByteArray name(n, laenge);
                if (!name.startsWith(BuchPraefix) || name == eigen || z.tote.count(name) || z.lebende.count(name))
                    return;
                if (const int fd = dateiOeffnen(o, name, Zugang::Lesen); fd >= 0)
                    z.lebende.emplace(name, fd);
            });
        }
        if (lesbar >= 0)
            ::close(lesbar);
    }
    for (auto it = z.lebende.begin(); it != z.lebende.end();) {
        if (!sperren(it->second)) {
            ++it;
            continue;
        }
        Buch& b = z.tote[it->first];
        b.fd = it->second;
        it = z.lebende.erase(it);
    }
    for (auto it = z.tote.begin(); it != z.tote.end();) {
        zeilenNehmen(it->second);
        if (it->second.eintraege.empty()) {
            buchSchliessen(z, it->first, it->second, true);
            it = z.tote.erase(it);
        } else {
            ++it;
        }
    }
    // The oldest of too many goes.
    while (z.tote.size() > ToteBuecherHoechstens) {
        auto aeltestes = z.tote.begin();
        struct timespec alt {};
        for (auto it = z.tote.begin(); it != z.tote.end(); ++it) {
            struct stat b {};
            if (::fstat(it->second.fd, &b) == 0
                && (it == z.tote.begin() || b.st_mtim.tv_sec < alt.tv_sec
                    || (b.st_mtim.tv_sec == alt.tv_sec && b.st_mtim.tv_nsec < alt.tv_nsec))) {
                aeltestes = it;
                alt = b.st_mtim;
            }
        }
        buchSchliessen(z, aeltestes->first, aeltestes->second, true);
        z.tote.erase(aeltestes);
    }
}

// This run's book, made and locked at its first folder.
Buch* eigenesBuch(Zustand& z)
{
    if (z.beendet)
        return nullptr;
    if (!z.eigenesGesucht) {
        z.eigenesGesucht = true;
        const int o = ordner(z);
        const QByteArray name = QByteArray(BuchPraefix) + JournalKennung().toLatin1();
        const int fd = o < 0 ? -1 : dateiOeffnen(o, name, Zugang::Anhaengen);
        if (fd >= 0 && sperren(fd)) {
            z.eigenes.fd = fd;
            z.eigenerName = name;
            z.eigenesVon = ::getpid();
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    return z.eigenes.fd >= 0 ? &z.eigenes : nullptr;
}

void genanntLesen(Zustand& z)
{
    if (z.genanntGelesen || z.beendet)
        return;
    z.genanntGelesen = true;
    const int o = ordner(z);
    if (o < 0)
        return;
    z.genanntFd = dateiOeffnen(o, QByteArray(GenanntName), Zugang::Anhaengen);
    if (z.genanntFd < 0)
        return;
    struct stat st {};
    const bool voll = ::fstat(z.genanntFd, &st) == 0 && st.st_size > GenanntHoechstens;
    // Too long: the newest half is read, and written anew in its place.
    off_t ab = voll ? st.st_size - GenanntHoechstens / 2 : 0;
    const QList<QByteArray> zeilen = neueZeilen(z.genanntFd, ab, st.st_size);
    for (qsizetype i = voll ? 1 : 0; i < zeilen.size(); ++i) {
        OrdnerKennung k;
        if (kennungLesen(zeilen.at(i).split(' '), 0, k))
            z.genannt.insert(k);
    }
    if (!voll)
        return;
    const QByteArray neu = QByteArray(GenanntName) + ".neu-" + JournalKennung().toLatin1();
    const int fd = dateiOeffnen(o, neu, Zugang::Neu);
    QByteArray text;
    for (const OrdnerKennung& k : z.genannt)
        text += kennungText(k) + '\n';
    if (fd >= 0 && ganzSchreiben(fd, text) && ::renameat(o, neu.constData(), o, GenanntName) == 0) {
        ::close(z.genanntFd);
        z.genanntFd = fd;
        return;
    }
    if (fd >= 0) {
        ::close(fd);
        ::unlinkat(o, neu.constData(), 0);
    }
}

// At the program's clean end its book goes: every folder it made that still stands was told of
// or is the program's for good (a folder of backups). Books of gone runs are let go, still
// naming what they name.
struct Ende {
    ~Ende()
    {
        Zustand& z = zustand();
        const std::lock_guard<std::mutex> g(z.schutz);
        z.beendet = true;
        if (z.eigenes.fd >= 0 && z.eigenesVon == ::getpid())
            buchSchliessen(z, z.eigenerName, z.eigenes, true);
        for (auto& [name, b] : z.tote)
            buchSchliessen(z, name, b, false);
        for (auto& [name, fd] : z.lebende)
            ::close(fd);
        z.tote.clear();
        z.lebende.clear();
    }
} ende;

} // namespace

void LaufOrdnerEintragen(const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten, const QByteArray& name,
                         const QByteArray& seitenName, bool sichern)
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    Buch* b = eigenesBuch(z);
    if (!b)
        return;
    Eintrag e{k, obenGeraet, obenKnoten, name, seitenName};
    // On the disk before the folder stands at its name: a run killed after that leaves it proven.
    if (ganzSchreiben(b->fd, eintragText(e)) && sichern)
        ::fdatasync(b->fd);
    b->eintraege.push_back(std::move(e));
}

bool LaufOrdnerEintragenFuer(const QString& kennung, const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten,
                             const QByteArray& name, const QByteArray& seitenName)
{
    if (kennung == JournalKennung()) {
        LaufOrdnerEintragen(k, obenGeraet, obenKnoten, name, seitenName);
        return true;
    }
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    const int o = z.beendet ? -1 : ordner(z);
    const int fd = o < 0 ? -1 : dateiOeffnen(o, QByteArray(BuchPraefix) + kennung.toLatin1(), Zugang::Anhaengen);
    if (fd < 0)
        return false;
    const bool ok = ganzSchreiben(fd, eintragText(Eintrag{k, obenGeraet, obenKnoten, name, seitenName}))
                    && ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

void LaufOrdnerWeg(dev_t geraet, ino_t knoten)
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    const auto nennt = [&](const Eintrag& e) { return e.k.geraet == geraet && e.k.knoten == knoten; };
    const auto austragen = [&](Buch& b) {
        if (std::none_of(b.eintraege.begin(), b.eintraege.end(), nennt))
            return false;
        std::erase_if(b.eintraege, nennt);
        ganzSchreiben(b.fd, wegText(geraet, knoten));
        return true;
    };
    if (z.eigenes.fd >= 0)
        austragen(z.eigenes);
    for (auto it = z.tote.begin(); it != z.tote.end();) {
        if (austragen(it->second) && it->second.eintraege.empty()) {
            // Its last leftover gone: so is the book.
            buchSchliessen(z, it->first, it->second, true);
            it = z.tote.erase(it);
        } else {
            ++it;
        }
    }
}

bool VonToterLaufGemacht(const OrdnerKennung& k, dev_t obenGeraet, ino_t obenKnoten, const QByteArray& name)
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    if (z.beendet)
        return false;
    toteSuchen(z);
    for (const auto& [buch, b] : z.tote)
        for (const Eintrag& e : b.eintraege)
            if (e.k == k && e.obenGeraet == obenGeraet && e.obenKnoten == obenKnoten
                && (e.name == name || (!e.seite.isEmpty() && e.seite == name)))
                return true;
    return false;
}

bool RestSchonGenannt(const OrdnerKennung& k)
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    genanntLesen(z);
    return z.genannt.count(k) > 0;
}

void RestGenannt(const OrdnerKennung& k)
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    genanntLesen(z);
    if (z.genannt.insert(k).second && z.genanntFd >= 0 && !z.beendet)
        ganzSchreiben(z.genanntFd, kennungText(k) + '\n');
}

QString KontoordnerPfad()
{
    Zustand& z = zustand();
    const std::lock_guard<std::mutex> g(z.schutz);
    return ordner(z) >= 0 ? z.pfad : QString();
}

} // namespace velto
