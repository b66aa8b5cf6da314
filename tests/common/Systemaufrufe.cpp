#include "tests/common/Systemaufrufe.h"
#include "platform/journal/Datenordner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <atomic>
#include <cstdarg>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<long> listungen{0};
std::atomic<long> syncs{0};
std::atomic<long> datenSyncs{0};
std::atomic<long> ordnerSyncs{0};
std::atomic<bool> unterscheiden{false};
std::atomic<long long> gelesen{0};
std::atomic<long long> geschrieben{0};
std::atomic<long> ordnerStats{0};
std::mutex ordnerSchutz;
QByteArray gezaehlt; // cleaned path of the folder counted
dev_t gezaehltGeraet = 0;
ino_t gezaehltKnoten = 0;

std::atomic<bool> oeffnungenAn{false};
std::mutex oeffnungenSchutz;
QHash<QByteArray, long> oeffnungenJeName; // by the name in lower case
QHash<QByteArray, long> wartendeJeName;   // of those, the opens that may wait
QList<QByteArray> praefixe;               // names counted by their beginning, in lower case

template <typename F>
F echt(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The C library's fstat, for the looks this file takes itself: they are not counted.
int echtesFstat(int fd, struct stat* st)
{
    static const auto f = echt<int (*)(int, struct stat*)>("fstat");
    return f(fd, st);
}

void syncGezaehlt(int fd)
{
    ++syncs;
    struct stat st {};
    if (unterscheiden && echtesFstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        ++ordnerSyncs;
}

std::function<void(const char*, int)> vorOeffnungHaken; // set while the test's own thread alone runs
std::atomic<bool> vorOeffnungGesetzt{false};
thread_local bool imHaken = false;

// What the test does before an open of `pfad` goes to the system; not again for an open of its own.
void vorOeffnung(const char* pfad, int flags)
{
    if (!pfad || imHaken || !vorOeffnungGesetzt)
        return;
    imHaken = true;
    vorOeffnungHaken(pfad, flags);
    imHaken = false;
}

void oeffnungGezaehlt(const char* pfad, int flags)
{
    vorOeffnung(pfad, flags);
    if (!oeffnungenAn || !pfad)
        return;
    const char* name = std::strrchr(pfad, '/');
    const QByteArray klein = QByteArray(name ? name + 1 : pfad).toLower();
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    for (const QByteArray& p : std::as_const(praefixe))
        if (klein.startsWith(p))
            ++oeffnungenJeName[p];
    const auto it = oeffnungenJeName.find(klein);
    if (it != oeffnungenJeName.end()) {
        ++it.value();
        const bool neu = (flags & O_CREAT) && (flags & O_EXCL);
        if (!(flags & (O_NONBLOCK | O_DIRECTORY | O_PATH)) && !neu)
            ++wartendeJeName[klein];
    }
}

std::atomic<bool> alleAn{false};
QHash<QByteArray, long> alleJeName; // every name opened, in lower case (under oeffnungenSchutz)
std::atomic<long> ordnerOeffnungenZahl{0};
QList<QByteArray> ordnerPfade; // the paths by which it was opened (under oeffnungenSchutz)
std::atomic<long> punktOrdnerZahl{0}; // "." opened as a folder: one held opened again beneath it
std::atomic<long> ohneNamenZahl{0};   // files made without a name (O_TMPFILE, which names "." too)
std::atomic<dev_t> beobachtetGeraet{0};
std::atomic<ino_t> beobachtetKnoten{0};

// The last part of a path, a trailing "/" left out.
QByteArray letzterTeil(const char* pfad)
{
    QByteArray p(pfad);
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    const qsizetype schnitt = p.lastIndexOf('/');
    return (schnitt < 0 ? p : p.mid(schnitt + 1)).toLower();
}

// A file known by what it is, not by a name: its device and node, and when it was made (a node
// freed by a removal and given to a new file within one action is another file).
struct Identitaet {
    dev_t geraet = 0;
    ino_t knoten = 0;
    long long geboren = 0;
    bool operator==(const Identitaet&) const = default;
};
size_t qHash(const Identitaet& i, size_t seed = 0) { return qHashMulti(seed, i.geraet, i.knoten, i.geboren); }

struct JeDatei {
    QByteArray name; // the name it was opened by first
    long mal = 0;
};
QHash<Identitaet, JeDatei> alleJeDatei; // every file opened by a name (under oeffnungenSchutz)
// The same by the names each was opened by (under oeffnungenSchutz).
struct DateiUndName {
    Identitaet datei;
    QByteArray name;
    bool operator==(const DateiUndName&) const = default;
};
size_t qHash(const DateiUndName& d, size_t seed = 0) { return qHashMulti(seed, d.datei, d.name); }
QHash<DateiUndName, long> alleJeDateiUndName;

// Counts the open of the file `fd` gives under its identity. A folder opened again as "."
// beneath its descriptor is left to the count by name; a file made without a name (O_TMPFILE
// names its folder) is counted, and known by the first name it is opened by later.
void dateiGezaehlt(const QByteArray& name, int fd, const struct stat& st)
{
    const bool ohneNamen = name == "." || name.isEmpty();
    if (ohneNamen && S_ISDIR(st.st_mode))
        return;
    Identitaet i{st.st_dev, st.st_ino, 0};
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        i.geboren = sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec;
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    JeDatei& d = alleJeDatei[i];
    if (d.mal++ == 0 || (d.name == "." && !ohneNamen))
        d.name = name;
    ++alleJeDateiUndName[DateiUndName{i, name}];
}

// An open that gave `fd`: counted by its name and by the file it opened, and apart when it is
// the folder watched.
void ergebnisGezaehlt(const char* pfad, int fd, int flags)
{
    if (!alleAn || fd < 0 || !pfad)
        return;
    const int fehler = errno;
    const QByteArray name = letzterTeil(pfad);
    {
        const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
        ++alleJeName[name];
    }
    // "." beneath a folder's descriptor opens that folder again from what is held, by no name;
    // a file made without a name names it too, but opens no folder.
    struct stat st {};
    const bool gesehen = echtesFstat(fd, &st) == 0;
    if (gesehen)
        dateiGezaehlt(name, fd, st);
    const bool punkt = std::strcmp(pfad, ".") == 0;
    if (punkt && (flags & O_TMPFILE) == O_TMPFILE)
        ++ohneNamenZahl;
    else if (punkt && gesehen && S_ISDIR(st.st_mode))
        ++punktOrdnerZahl;
    if (!punkt && gesehen && S_ISDIR(st.st_mode) && st.st_dev == beobachtetGeraet
        && st.st_ino == beobachtetKnoten) {
        ++ordnerOeffnungenZahl;
        const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
        ordnerPfade << QByteArray(pfad);
    }
    errno = fehler;
}

// The mode an open passes when it may create the file.
int modusVon(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0; }

} // namespace

namespace velto::testing {

void oeffnungenZaehlen(const QStringList& namen)
{
    {
        const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
        for (const QString& n : namen) {
            oeffnungenJeName.insert(QFile::encodeName(n).toLower(), 0);
            wartendeJeName.insert(QFile::encodeName(n).toLower(), 0);
        }
    }
    oeffnungenAn = true;
}

void oeffnungenMitPraefixZaehlen(const QString& praefix)
{
    {
        const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
        praefixe << QFile::encodeName(praefix).toLower();
        oeffnungenJeName.insert(praefixe.last(), 0);
    }
    oeffnungenAn = true;
}

long oeffnungen(const QString& name)
{
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    return oeffnungenJeName.value(QFile::encodeName(name).toLower(), 0);
}

long wartendeOeffnungen(const QString& name)
{
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    return wartendeJeName.value(QFile::encodeName(name).toLower(), 0);
}

void alleOeffnungenZaehlen(const QString& ordner)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ordner).constData(), &st) == 0) {
        beobachtetGeraet = st.st_dev;
        beobachtetKnoten = st.st_ino;
    }
    {
        const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
        alleJeName.clear();
        alleJeDatei.clear();
        alleJeDateiUndName.clear();
        ordnerPfade.clear();
    }
    ordnerOeffnungenZahl = 0;
    punktOrdnerZahl = 0;
    ohneNamenZahl = 0;
    alleAn = true;
}

QHash<QString, long> alleOeffnungen()
{
    QHash<QString, long> out;
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    for (auto it = alleJeName.cbegin(); it != alleJeName.cend(); ++it)
        out.insert(QFile::decodeName(it.key()), it.value());
    return out;
}

QList<std::pair<QString, long>> alleDateiOeffnungen()
{
    QList<std::pair<QString, long>> out;
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    for (const JeDatei& d : std::as_const(alleJeDatei))
        out.append({QFile::decodeName(d.name), d.mal});
    return out;
}

long oeffnungenDerDatei(const QString& pfad, const QString& name)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return 0;
    const QByteArray klein = QFile::encodeName(name).toLower();
    long mal = 0;
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    for (auto it = alleJeDateiUndName.cbegin(); it != alleJeDateiUndName.cend(); ++it)
        if (it.key().datei.geraet == st.st_dev && it.key().datei.knoten == st.st_ino
            && (name.isNull() || it.key().name == klein))
            mal += it.value();
    return mal;
}

long ordnerOeffnungen() { return ordnerOeffnungenZahl.load(); }

long punktOrdnerOeffnungen() { return punktOrdnerZahl.load(); }

long ohneNamenAngelegt() { return ohneNamenZahl.load(); }

QStringList ordnerOeffnungsPfade()
{
    QStringList out;
    const std::lock_guard<std::mutex> schutz(oeffnungenSchutz);
    for (const QByteArray& p : std::as_const(ordnerPfade))
        out << QFile::decodeName(p);
    return out;
}

void ordnerZaehlen(const QString& ordner)
{
    const std::lock_guard<std::mutex> schutz(ordnerSchutz);
    gezaehlt = QFile::encodeName(QDir::cleanPath(ordner));
    struct stat st {};
    if (::stat(gezaehlt.constData(), &st) == 0) {
        gezaehltGeraet = st.st_dev;
        gezaehltKnoten = st.st_ino;
    }
}

void syncsUnterscheiden() { unterscheiden = true; }

void vorJederOeffnung(std::function<void(const char* pfad, int flags)> tun)
{
    vorOeffnungGesetzt = false;
    vorOeffnungHaken = std::move(tun);
    vorOeffnungGesetzt = bool(vorOeffnungHaken);
}

Aufrufe aufrufe()
{
    return {listungen.load(),  syncs.load(),   datenSyncs.load(),  ordnerSyncs.load(),
            gelesen.load(),    geschrieben.load(), ordnerStats.load(), (long long)PfadNachschlagen()};
}

} // namespace velto::testing

extern "C" DIR* opendir(const char* name)
{
    static const auto f = echt<DIR* (*)(const char*)>("opendir");
    vorOeffnung(name, O_DIRECTORY);
    {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (!gezaehlt.isEmpty() && QFile::encodeName(QDir::cleanPath(QFile::decodeName(name))) == gezaehlt)
            ++listungen;
    }
    DIR* d = f(name);
    if (d)
        ergebnisGezaehlt(name, ::dirfd(d), O_DIRECTORY);
    return d;
}

// A folder opened by its descriptor is known by its device and node.
extern "C" DIR* fdopendir(int fd)
{
    static const auto f = echt<DIR* (*)(int)>("fdopendir");
    struct stat st {};
    if (echtesFstat(fd, &st) == 0) {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (!gezaehlt.isEmpty() && st.st_dev == gezaehltGeraet && st.st_ino == gezaehltKnoten)
            ++listungen;
    }
    return f(fd);
}

// A folder read straight with getdents64 (ours does so): its first read, from the start, is a
// listing.
extern "C" ssize_t getdents64(int fd, void* puffer, size_t laenge)
{
    static const auto f = echt<ssize_t (*)(int, void*, size_t)>("getdents64");
    bool zaehlen = false;
    {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        zaehlen = !gezaehlt.isEmpty();
    }
    struct stat st {};
    if (zaehlen && ::lseek(fd, 0, SEEK_CUR) == 0 && echtesFstat(fd, &st) == 0) {
        const std::lock_guard<std::mutex> schutz(ordnerSchutz);
        if (st.st_dev == gezaehltGeraet && st.st_ino == gezaehltKnoten)
            ++listungen;
    }
    return f(fd, puffer, laenge);
}

// A look at an open file or folder: counted where it is the folder named to ordnerZaehlen.
extern "C" int gezaehltFstat(int fd, struct stat* st) __asm__("fstat");
extern "C" int gezaehltFstat64(int fd, struct stat64* st) __asm__("fstat64");

namespace {

void statGezaehlt(int r, dev_t geraet, ino_t knoten)
{
    if (r != 0)
        return;
    const std::lock_guard<std::mutex> schutz(ordnerSchutz);
    if (!gezaehlt.isEmpty() && geraet == gezaehltGeraet && knoten == gezaehltKnoten)
        ++ordnerStats;
}

} // namespace

extern "C" int gezaehltFstat(int fd, struct stat* st)
{
    const int r = echtesFstat(fd, st);
    const int fehler = errno;
    statGezaehlt(r, st->st_dev, st->st_ino);
    errno = fehler;
    return r;
}

extern "C" int gezaehltFstat64(int fd, struct stat64* st)
{
    static const auto f = echt<int (*)(int, struct stat64*)>("fstat64");
    const int r = f(fd, st);
    const int fehler = errno;
    statGezaehlt(r, st->st_dev, st->st_ino);
    errno = fehler;
    return r;
}

extern "C" int fsync(int fd)
{
    static const auto f = echt<int (*)(int)>("fsync");
    syncGezaehlt(fd);
    return f(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto f = echt<int (*)(int)>("fdatasync");
    syncGezaehlt(fd);
    ++datenSyncs;
    return f(fd);
}

extern "C" int syncfs(int fd)
{
    static const auto f = echt<int (*)(int)>("syncfs");
    syncGezaehlt(fd);
    return f(fd);
}

// Every open of a file, by whichever entry the caller links to (the headers may rename open to
// open64): each is defined under its own symbol, counts the open and passes it on.
extern "C" int gezaehltOpen(const char* pfad, int flags, ...) __asm__("open");
extern "C" int gezaehltOpen64(const char* pfad, int flags, ...) __asm__("open64");
extern "C" int gezaehltOpenat(int ordner, const char* pfad, int flags, ...) __asm__("openat");
extern "C" int gezaehltOpenat64(int ordner, const char* pfad, int flags, ...) __asm__("openat64");

namespace {

using Oeffnen = int (*)(const char*, int, ...);
using OeffnenIn = int (*)(int, const char*, int, ...);

// Counts the open of `pfad` and gives the mode it passes when it may create the file.
int gezaehltMitModus(const char* pfad, int flags, va_list ap)
{
    oeffnungGezaehlt(pfad, flags);
    return modusVon(flags, ap);
}

} // namespace

extern "C" int gezaehltOpen(const char* pfad, int flags, ...)
{
    static const auto f = echt<Oeffnen>("open");
    va_list ap;
    va_start(ap, flags);
    const int modus = gezaehltMitModus(pfad, flags, ap);
    va_end(ap);
    const int fd = f(pfad, flags, modus);
    ergebnisGezaehlt(pfad, fd, flags);
    return fd;
}

extern "C" int gezaehltOpen64(const char* pfad, int flags, ...)
{
    static const auto f = echt<Oeffnen>("open64");
    va_list ap;
    va_start(ap, flags);
    const int modus = gezaehltMitModus(pfad, flags, ap);
    va_end(ap);
    const int fd = f(pfad, flags, modus);
    ergebnisGezaehlt(pfad, fd, flags);
    return fd;
}

extern "C" int gezaehltOpenat(int ordner, const char* pfad, int flags, ...)
{
    static const auto f = echt<OeffnenIn>("openat");
    va_list ap;
    va_start(ap, flags);
    const int modus = gezaehltMitModus(pfad, flags, ap);
    va_end(ap);
    const int fd = f(ordner, pfad, flags, modus);
    ergebnisGezaehlt(pfad, fd, flags);
    return fd;
}

extern "C" int gezaehltOpenat64(int ordner, const char* pfad, int flags, ...)
{
    static const auto f = echt<OeffnenIn>("openat64");
    va_list ap;
    va_start(ap, flags);
    const int modus = gezaehltMitModus(pfad, flags, ap);
    va_end(ap);
    const int fd = f(ordner, pfad, flags, modus);
    ergebnisGezaehlt(pfad, fd, flags);
    return fd;
}

// openat2, which the C library reaches only through syscall: counted as the other opens are.
// The call's arguments are passed on as six words, as the system takes them on the machines the
// tests run on.
extern "C" long syscall(long nr, ...)
{
    static const auto f = echt<long (*)(long, ...)>("syscall");
    va_list ap;
    va_start(ap, nr);
    long a[6];
    for (long& w : a)
        w = va_arg(ap, long);
    va_end(ap);
#ifdef SYS_openat2
    if (nr == SYS_openat2) {
        const auto* pfad = reinterpret_cast<const char*>(a[1]);
        const auto* wie = reinterpret_cast<const struct open_how*>(a[2]);
        oeffnungGezaehlt(pfad, wie ? int(wie->flags) : 0);
        const long r = f(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
        ergebnisGezaehlt(pfad, int(r), wie ? int(wie->flags) : 0);
        return r;
    }
#endif
    return f(nr, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// The bytes read and written, by whichever entry the caller links to (the headers may rename
// pread to pread64): each counts what the call moved and passes its answer on.
namespace {

ssize_t zaehlen(std::atomic<long long>& wie, ssize_t n)
{
    if (n > 0)
        wie += n;
    return n;
}

} // namespace

extern "C" ssize_t read(int fd, void* puffer, size_t n)
{
    static const auto f = echt<ssize_t (*)(int, void*, size_t)>("read");
    return zaehlen(gelesen, f(fd, puffer, n));
}

// pread and pwrite under both their names (the headers may rename one to the other), with the
// 64-bit offset both take on the systems the tests run on.
extern "C" ssize_t gezaehltPread(int fd, void* puffer, size_t n, off64_t ab) __asm__("pread");
extern "C" ssize_t gezaehltPread64(int fd, void* puffer, size_t n, off64_t ab) __asm__("pread64");
extern "C" ssize_t gezaehltPwrite(int fd, const void* puffer, size_t n, off64_t ab) __asm__("pwrite");
extern "C" ssize_t gezaehltPwrite64(int fd, const void* puffer, size_t n, off64_t ab) __asm__("pwrite64");
extern "C" ssize_t gezaehltSendfile(int nach, int von, off64_t* ab, size_t n) __asm__("sendfile");
extern "C" ssize_t gezaehltSendfile64(int nach, int von, off64_t* ab, size_t n) __asm__("sendfile64");

extern "C" ssize_t gezaehltPread(int fd, void* puffer, size_t n, off64_t ab)
{
    static const auto f = echt<ssize_t (*)(int, void*, size_t, off64_t)>("pread");
    return zaehlen(gelesen, f(fd, puffer, n, ab));
}

extern "C" ssize_t gezaehltPread64(int fd, void* puffer, size_t n, off64_t ab)
{
    static const auto f = echt<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    return zaehlen(gelesen, f(fd, puffer, n, ab));
}

extern "C" ssize_t readv(int fd, const struct iovec* v, int n)
{
    static const auto f = echt<ssize_t (*)(int, const struct iovec*, int)>("readv");
    return zaehlen(gelesen, f(fd, v, n));
}

extern "C" ssize_t write(int fd, const void* puffer, size_t n)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t)>("write");
    return zaehlen(geschrieben, f(fd, puffer, n));
}

extern "C" ssize_t gezaehltPwrite(int fd, const void* puffer, size_t n, off64_t ab)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite");
    return zaehlen(geschrieben, f(fd, puffer, n, ab));
}

extern "C" ssize_t gezaehltPwrite64(int fd, const void* puffer, size_t n, off64_t ab)
{
    static const auto f = echt<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return zaehlen(geschrieben, f(fd, puffer, n, ab));
}

extern "C" ssize_t writev(int fd, const struct iovec* v, int n)
{
    static const auto f = echt<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return zaehlen(geschrieben, f(fd, v, n));
}

// A copy the kernel makes reads and writes as much as it moves.
extern "C" ssize_t copy_file_range(int von, off64_t* vonAb, int nach, off64_t* nachAb, size_t n, unsigned int flags)
{
    static const auto f = echt<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    const ssize_t r = f(von, vonAb, nach, nachAb, n, flags);
    zaehlen(gelesen, r);
    return zaehlen(geschrieben, r);
}

extern "C" ssize_t gezaehltSendfile(int nach, int von, off64_t* ab, size_t n)
{
    static const auto f = echt<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile");
    const ssize_t r = f(nach, von, ab, n);
    zaehlen(gelesen, r);
    return zaehlen(geschrieben, r);
}

extern "C" ssize_t gezaehltSendfile64(int nach, int von, off64_t* ab, size_t n)
{
    static const auto f = echt<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64");
    const ssize_t r = f(nach, von, ab, n);
    zaehlen(gelesen, r);
    return zaehlen(geschrieben, r);
}
