#include "platform/journal/Datenordner.h"

#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Namen.h"
#include "platform/journal/Programmordner.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/openat2.h>
#include <mutex>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace velto {

namespace {

// --- The data folders -----------------------------------------------------------------------

std::mutex& datenordnerSchutz()
{
    static std::mutex m;
    return m;
}

// A data folder: its path, and while its data set is open the folder itself, held from the load
// on (its device and node kept), so that every file of the set is reached from what the load
// opened, whatever is put at the folder's name or on its way meanwhile.
struct Datenordner {
    QString pfad;
    int fd = -1;
    dev_t geraet = 0;
    ino_t knoten = 0;
};

std::vector<Datenordner>& datenordner()
{
    static std::vector<Datenordner> liste;
    return liste;
}

// Whether `pfad` is a path as the folders are compared (absolute, cleaned: no empty part, none
// "." or "..", no '/' at its end), as most paths the program builds are: told in one pass.
bool istSauber(QStringView pfad)
{
    if (pfad.isEmpty() || pfad.front() != u'/')
        return false;
    qsizetype anfang = 1;
    for (qsizetype i = 1; i <= pfad.size(); ++i) {
        if (i < pfad.size() && pfad[i] != u'/')
            continue;
        const qsizetype laenge = i - anfang;
        if (laenge == 0 && pfad.size() > 1)
            return false;
        if (laenge == 1 && pfad[anfang] == u'.')
            return false;
        if (laenge == 2 && pfad[anfang] == u'.' && pfad[anfang + 1] == u'.')
            return false;
        anfang = i + 1;
    }
    return true;
}

// A path as the folders are compared: absolute and cleaned, no link resolved.
QString sauber(const QString& pfad)
{
    if (istSauber(pfad))
        return pfad;
    return QDir::cleanPath(QDir::isAbsolutePath(pfad) ? pfad : QDir::current().absoluteFilePath(pfad));
}

// The data folder `ordner` lies in (itself or below it), empty when none.
QString datenordnerVon(QStringView ordner)
{
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    const QString* bester = nullptr;
    for (const Datenordner& e : datenordner()) {
        const QString& d = e.pfad;
        if (!ordner.startsWith(d) || (ordner.size() != d.size() && ordner.at(d.size()) != u'/' && d != u"/"))
            continue;
        if (!bester || d.size() > bester->size())
            bester = &d;
    }
    return bester ? *bester : QString();
}

std::vector<QString>& programmordner()
{
    static std::vector<QString> o;
    return o;
}

// The program folder `ordner` lies in (itself or below it), empty when none.
QString programmordnerVon(QStringView ordner)
{
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    for (const QString& o : programmordner())
        if (ordner.startsWith(o) && (ordner.size() == o.size() || ordner.at(o.size()) == u'/' || o == u"/"))
            return o;
    return QString();
}

// The held folder of the data folder `daten` (as datenordnerVon gives it), -1 when none is held.
int gehaltenerOrdner(const QString& daten)
{
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    for (const Datenordner& e : datenordner())
        if (e.pfad == daten)
            return e.fd;
    return -1;
}

int oeffnenOhneUnterbrechung(const char* pfad, int flags)
{
    int r;
    do {
        r = ::open(pfad, flags);
    } while (r < 0 && errno == EINTR);
    return r;
}

// The folder `name` in the folder `oben` (or as `name` leads, AT_FDCWD) opened to be read
// (`flags` added: O_NOFOLLOW), so that its listings and syncs need no second open; as a path
// descriptor only where this account may pass it but not list it.
int lesbarOeffnen(int oben, const char* name, int flags)
{
    int fd;
    do {
        fd = ::openat(oben, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES)
        do {
            fd = ::openat(oben, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
        } while (fd < 0 && errno == EINTR);
    return fd;
}

// The folder at `pfad` (clean) opened, links on its way followed.
int ordnerOeffnen(const QString& pfad)
{
    return lesbarOeffnen(AT_FDCWD, SystemPfad(pfad).constData(), 0);
}

// The folders opened for an action while they are open (OffenerOrdner), by their paths: a path
// below one is reached from it. The last opened of one path first.
struct Offen {
    QString pfad;
    int fd;
    const void* halter;
};

std::vector<Offen>& offeneOrdner()
{
    static std::vector<Offen> liste;
    return liste;
}

// Whether `ordner` is `oben` or lies below it.
bool darunter(QStringView ordner, QStringView oben)
{
    return ordner.startsWith(oben) && (ordner.size() == oben.size() || ordner.at(oben.size()) == u'/' || oben == u"/");
}

// A folder removed while held (its set never closed) holds nothing any more: its name is
// reached again as it leads now, no link followed at it. False (and no longer held) when removed.
// *stand (when given): what it is. Under datenordnerSchutz.
bool gehaltenDa(Datenordner& e, struct stat* stand = nullptr)
{
    struct stat st {};
    const bool gesehen = ::fstat(e.fd, &st) == 0;
    if (stand)
        *stand = gesehen ? st : (struct stat){};
    if (gesehen && st.st_nlink == 0) {
        ::close(e.fd);
        e.fd = -1;
        return false;
    }
    return true;
}

} // namespace

// --- The folders an operation keeps ---------------------------------------------------------

struct KlammerOrdnerHaltung::Zustand {
    void (*melden)(const QString& pfad, bool da);
    // Few: looked through in turn.
    struct Offen {
        QString pfad;
        int fd;
        bool daten;
        bool gesehen; // `stand` holds what the folder was when the operation first asked
        struct stat stand;
    };
    std::vector<Offen> offen;
};

namespace {

thread_local KlammerOrdnerHaltung::Zustand* t_haltung = nullptr;

// A name this layer's own rename, link or removal changed, told to the operation's reading of
// its folders.
void nameGeaendert(const QString& pfad, bool da)
{
    if (t_haltung && t_haltung->melden)
        t_haltung->melden(pfad, da);
}

// A look at a name that only asks whether something stands there (ArtVon) uses the held data
// folder first and asks whether it was removed only when nothing is found: a removed folder has
// no names, so a name found in it says it is there.
thread_local bool t_pruefungAufschieben = false;
thread_local int t_ungeprueft = -1; // the held folder such a look used unchecked

// The nearest folder held at or above `ordner` (clean): an open folder of an action, or the data
// folder `daten` while its set holds it; -1 when none, *pfad its path. Within an operation the
// data folder is asked whether it is still there once, and the operation keeps a descriptor of it
// from then on (KlammerOrdner): its later looks ask nothing of the system.
int gehaltenUeber(const QString& ordner, const QString& daten, QString* pfad)
{
    int fd = daten.isEmpty() ? -1 : KlammerOrdner(daten);
    if (fd >= 0)
        *pfad = daten;
    const bool klammer = KlammerOffen();
    int behalten = -1;
    struct stat stand {};
    {
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        if (fd < 0 && !daten.isEmpty())
            for (Datenordner& e : datenordner()) {
                if (e.pfad != daten || e.fd < 0)
                    continue;
                if (t_pruefungAufschieben && !klammer)
                    t_ungeprueft = e.fd;
                else if (!gehaltenDa(e, &stand))
                    continue;
                fd = e.fd;
                *pfad = daten;
                if (klammer && (behalten = ::fcntl(e.fd, F_DUPFD_CLOEXEC, 0)) >= 0)
                    fd = behalten;
            }
        const auto& offen = offeneOrdner();
        for (auto it = offen.rbegin(); it != offen.rend(); ++it)
            if ((fd < 0 || it->pfad.size() > pfad->size()) && darunter(ordner, it->pfad)) {
                fd = it->fd;
                *pfad = it->pfad;
            }
    }
    if (behalten >= 0)
        KlammerOrdnerBehalten(daten, behalten, true, stand.st_mode != 0 ? &stand : nullptr);
    return fd;
}

// The data folder at `pfad` (clean) opened: the folders on its way as the path leads (a home
// folder may be a link), the data folder itself never through a link at its name.
int datenordnerOeffnen(const QString& pfad)
{
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    if (schnitt < 0 || pfad.size() == 1)
        return ordnerOeffnen(pfad);
    const int oben = oeffnenOhneUnterbrechung(SystemPfad(schnitt == 0 ? QStringLiteral("/") : pfad.left(schnitt)).constData(),
                                              O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (oben < 0)
        return -1;
    const int fd = lesbarOeffnen(oben, DateinameBytes(pfad.mid(schnitt + 1)).constData(), O_NOFOLLOW);
    const int nr = errno;
    ::close(oben);
    errno = nr;
    return fd;
}

// The link `name` in the folder `fd`, as written; empty when none.
QString linkTextIn(int fd, const char* name)
{
    char ziel[4096];
    const ssize_t n = ::readlinkat(fd, name, ziel, sizeof ziel - 1);
    return n > 0 ? QFile::decodeName(QByteArray(ziel, qsizetype(n))) : QString();
}

// The target of the link text `ziel` relative to the folder `fd` when it lies in it or below
// it: empty when it does not. Decided as the system resolves the target's folders now, each
// told by its device and node, never by a path: its folders are walked from the folder (or from
// the root for an absolute text), ".." and links on the way taken as the system takes them, and
// the target lies in the folder where the walk last stands in it with only plain names after;
// so a link "../<folder>/unter/X" that comes back in is in, and a folder not there (yet) counts
// as its text says. Nothing is opened but to be looked at; the file's name itself is not
// resolved: a link at it is another link, which the open refuses.
QByteArray relativImOrdner(int fd, const QString& ziel)
{
    if (ziel.isEmpty())
        return QByteArray();
    struct stat o {};
    if (::fstat(fd, &o) != 0)
        return QByteArray();
    const QList<QByteArray> teile = QFile::encodeName(ziel).split('/');
    const bool absolut = ziel.startsWith(QLatin1Char('/'));
    int da = absolut ? oeffnenOhneUnterbrechung("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (da < 0)
        return QByteArray();
    // The part after the last place where the walk stood in the folder; -1 while it never did.
    qsizetype ab = absolut ? -1 : 0;
    // The name at the end is not walked, unless it names a folder by "." or "..".
    const QByteArray& letzter = teile.last();
    const qsizetype ordnerTeile = letzter.isEmpty() || letzter == "." || letzter == ".." ? teile.size() : teile.size() - 1;
    for (qsizetype i = 0; i < ordnerTeile; ++i) {
        const QByteArray& teil = teile.at(i);
        if (teil.isEmpty() || teil == ".")
            continue;
        const int weiter = ::openat(da, teil.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (weiter < 0)
            break; // not there (yet), or the name at the end: the rest counts as its text says
        ::close(da);
        da = weiter;
        struct stat st {};
        if (::fstat(da, &st) == 0 && st.st_dev == o.st_dev && st.st_ino == o.st_ino)
            ab = i + 1;
    }
    ::close(da);
    if (ab < 0)
        return QByteArray();
    QByteArrayList rest;
    for (qsizetype k = ab; k < teile.size(); ++k) {
        const QByteArray& teil = teile.at(k);
        if (teil.isEmpty() || teil == ".")
            continue;
        if (teil == "..")
            return QByteArray();
        rest.append(teil);
    }
    return rest.join('/');
}

// Whether a failed openat2 answered about the path (nothing there, a link on it, no rights, no
// room, ...), as an open name by name answers alike. Any other failure is a refusal of the call
// itself, which says nothing of the file: no such call (ENOSYS), a security profile's refusal
// (EPERM), flags an older system does not know (EINVAL, E2BIG).
bool antwortDesPfads(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case EEXIST:
    case EISDIR:
    case EACCES:
    case ENXIO:
    case ENODEV:
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENAMETOOLONG:
    case EFBIG:
    case EOVERFLOW:
    case EIO:
    case ESTALE:
        return true;
    default:
        return false;
    }
}

// `rel` (parts without "." or "..", as relativImOrdner gives them) opened beneath the folder
// `fd` name by name, each from the descriptor of the folder before it and none through a link:
// a link anywhere on it is ELOOP, as openat2 with RESOLVE_NO_SYMLINKS says.
int nameFuerNameOeffnen(int fd, const char* rel, int flags, mode_t modus)
{
    const QList<QByteArray> teile = QByteArray(rel).split('/');
    int ordner = fd;
    const auto ende = [&](int r, int e) {
        if (ordner != fd)
            ::close(ordner);
        errno = e;
        return r;
    };
    const auto link = [&](const QByteArray& name) {
        struct stat st {};
        return ::fstatat(ordner, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    };
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QByteArray& teil = teile.at(i);
        if (teil.isEmpty() || teil == "." || teil == "..")
            return ende(-1, EXDEV);
        const bool letzter = i + 1 == teile.size();
        const int f = letzter ? flags | O_NOFOLLOW | O_CLOEXEC : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int n;
        do {
            n = ::openat(ordner, teil.constData(), f, letzter ? modus : 0);
        } while (n < 0 && errno == EINTR);
        int e = errno;
        if (n >= 0 && letzter && (flags & O_PATH)) {
            // A path descriptor of a name not followed is the link itself.
            struct stat st {};
            if (::fstat(n, &st) == 0 && S_ISLNK(st.st_mode)) {
                ::close(n);
                n = -1;
                e = ELOOP;
            }
        }
        if (n < 0)
            return ende(-1, (e == ENOTDIR && link(teil)) ? ELOOP : e);
        if (letzter)
            return ende(n, 0);
        if (ordner != fd)
            ::close(ordner);
        ordner = n;
    }
    return ende(-1, ENOENT);
}

// The path `rel` (as relativImOrdner gives it) opened beneath the folder `fd` without following
// a link on it: a link there, at its end too, is ELOOP (a link that leads on to another link is
// not followed, nor a folder passed through one). By openat2 (RESOLVE_BENEATH,
// RESOLVE_NO_SYMLINKS) where the system answers it; where it refuses the call itself, name by
// name, which decides alike.
int darunterOeffnen(int fd, const char* rel, int flags, mode_t modus)
{
#ifdef SYS_openat2
    struct open_how wie {};
    wie.flags = quint64(flags | O_CLOEXEC);
    wie.mode = (flags & (O_CREAT | O_TMPFILE)) ? modus : 0;
    wie.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long r;
    do {
        r = ::syscall(SYS_openat2, fd, rel, &wie, sizeof wie);
    } while (r < 0 && errno == EINTR);
    if (r >= 0 || antwortDesPfads(errno))
        return int(r);
#endif
    return nameFuerNameOeffnen(fd, rel, flags, modus);
}

} // namespace

QString DatenordnerEintragen(const QString& ordner)
{
    if (ordner.isEmpty())
        return QString();
    const QString d = sauber(ordner);
    // Opened before the list is looked at: the list's guard is never held over a system call
    // that may wait on a share.
    const int fd = datenordnerOeffnen(d);
    const int nr = errno;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        ::close(fd);
        return OrdnerFehlerText(d, errno);
    }
    QString grund;
    if (fd < 0 && (nr == ELOOP || nr == ENOTDIR)) {
        // A link or a file at the folder's name: named, and nothing of it taken.
        const qsizetype schnitt = d.lastIndexOf(QLatin1Char('/'));
        struct stat am {};
        const QByteArray oben = QFile::encodeName(schnitt <= 0 ? QStringLiteral("/") : d.left(schnitt));
        const int o = oeffnenOhneUnterbrechung(oben.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const QByteArray name = DateinameBytes(d.mid(schnitt + 1));
        const bool link = o >= 0 && ::fstatat(o, name.constData(), &am, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(am.st_mode);
        grund = OrdnerImWegGrund(d, link ? linkTextIn(o, name.constData()) : QString(), link);
        if (o >= 0)
            ::close(o);
    }
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    Datenordner* eintrag = nullptr;
    for (Datenordner& da : datenordner())
        if (da.pfad == d)
            eintrag = &da;
    if (!eintrag) {
        datenordner().push_back(Datenordner{d});
        eintrag = &datenordner().back();
    }
    if (eintrag->fd >= 0)
        ::close(eintrag->fd);
    eintrag->fd = fd;
    eintrag->geraet = fd >= 0 ? st.st_dev : 0;
    eintrag->knoten = fd >= 0 ? st.st_ino : 0;
    // An operation that reached the folder before reaches the one now held.
    KlammerOrdnerVergessen(d);
    return grund;
}

void DatenordnerFreigeben(const QString& ordner)
{
    if (ordner.isEmpty())
        return;
    const QString d = sauber(ordner);
    KlammerOrdnerVergessen(d);
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    for (Datenordner& da : datenordner())
        if (da.pfad == d && da.fd >= 0) {
            ::close(da.fd);
            da.fd = -1;
        }
}

bool DatenordnerGehalten(const QString& ordner)
{
    return !ordner.isEmpty() && gehaltenerOrdner(sauber(ordner)) >= 0;
}

namespace {

// Where the folder held as `fd` stands now, as the system names it (the link of its descriptor);
// empty where the system does not tell it or the folder was removed. For messages only: nothing
// is opened by it.
QString ortJetzt(int fd)
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char ziel[4096];
    const ssize_t n = ::readlink(link, ziel, sizeof ziel);
    if (n <= 0 || size_t(n) >= sizeof ziel || ziel[0] != '/')
        return QString();
    const QString ort = QFile::decodeName(QByteArray(ziel, int(n)));
    return ort.endsWith(QLatin1String(" (deleted)")) ? QString() : ort;
}

// The held data folder of `d` (clean) whose name leads elsewhere now: where it stands now (empty
// when not known) and what stands at its name, in words (empty: nothing). False while the name
// leads to the folder held, or none is held.
bool ersetzt(const QString& d, QString* ort, QString* amNamen)
{
    dev_t geraet = 0;
    ino_t knoten = 0;
    {
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        for (const Datenordner& da : datenordner())
            if (da.pfad == d && da.fd >= 0) {
                geraet = da.geraet;
                knoten = da.knoten;
            }
    }
    if (geraet == 0 && knoten == 0)
        return false;
    struct stat st {};
    const bool da = ::lstat(SystemPfad(d).constData(), &st) == 0;
    if (da && S_ISDIR(st.st_mode) && st.st_dev == geraet && st.st_ino == knoten)
        return false;
    ort->clear();
    {
        // Asked while the folder is held: its descriptor is not let go meanwhile.
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        for (const Datenordner& e : datenordner())
            if (e.pfad == d && e.fd >= 0 && e.geraet == geraet && e.knoten == knoten)
                *ort = ortJetzt(e.fd);
    }
    if (QDir::cleanPath(*ort) == d)
        ort->clear();
    *amNamen = !da ? QString()
        : S_ISLNK(st.st_mode) ? QStringLiteral("eine Verknüpfung")
        : S_ISDIR(st.st_mode) ? QStringLiteral("ein anderer Ordner")
                               : QStringLiteral("eine Datei");
    return true;
}

} // namespace

QString DatenordnerVerschobenText(const QString& ordner)
{
    const QString d = sauber(ordner);
    QString ort, amNamen;
    if (!ersetzt(d, &ort, &amNamen))
        return QString();
    QString text = QStringLiteral("Der Datenordner %1 ist nicht mehr der Ordner, der beim Öffnen der Daten geöffnet wurde: ")
                       .arg(QDir::toNativeSeparators(d));
    if (ort.isEmpty())
        return text + QStringLiteral("er wurde verschoben oder ersetzt.");
    text += QStringLiteral("dieser wurde nach %1 verschoben.").arg(QDir::toNativeSeparators(ort));
    if (!amNamen.isEmpty())
        text += QStringLiteral(" Unter dem alten Namen steht jetzt %1.").arg(amNamen);
    return text;
}

QString DatenordnerErsetztGrund(const QString& ordner)
{
    const QString text = DatenordnerVerschobenText(ordner);
    return text.isEmpty() ? QString()
                          : text + QStringLiteral(" Das Programm arbeitet nur im geöffneten Ordner weiter; "
                                                  "bitte öffnen Sie die Daten erneut.");
}

QString DatenordnerOrtJetzt(const QString& pfad)
{
    const QString p = sauber(pfad);
    const QString daten = datenordnerVon(p);
    if (daten.isEmpty())
        return pfad;
    QString ort, amNamen;
    if (!ersetzt(daten, &ort, &amNamen) || ort.isEmpty())
        return pfad;
    return ort + p.mid(daten.size());
}

void ProgrammordnerEintragen(const QString& ordner)
{
    if (ordner.isEmpty())
        return;
    const QString o = sauber(ordner);
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    std::vector<QString>& alle = programmordner();
    if (std::find(alle.begin(), alle.end(), o) == alle.end())
        alle.push_back(o);
}

QString ProgrammordnerVon(const QString& pfad) { return programmordnerVon(sauber(pfad)); }

bool ImDatenordner(const QString& pfad) { return !datenordnerVon(sauber(pfad)).isEmpty(); }

QString DatenordnerVon(const QString& pfad) { return datenordnerVon(sauber(pfad)); }

namespace {

int platzUmbenennen(const Ordnerplatz& a, const Ordnerplatz& b, QString* grund)
{
    for (const Ordnerplatz* p : {&a, &b}) {
        if (*p)
            continue;
        if (grund)
            *grund = p->grund();
        return p->fehler() ? p->fehler() : ENOENT;
    }
    if (::renameat(a.ordner(), a.name(), b.ordner(), b.name()) != 0)
        return errno;
    nameGeaendert(a.pfad(), false);
    nameGeaendert(b.pfad(), true);
    return 0;
}

int platzVerknuepfen(const Ordnerplatz& a, const Ordnerplatz& b)
{
    for (const Ordnerplatz* p : {&a, &b})
        if (!*p)
            return p->fehler() ? p->fehler() : ENOENT;
    if (::linkat(a.ordner(), a.name(), b.ordner(), b.name(), 0) != 0)
        return errno;
    nameGeaendert(b.pfad(), true);
    return 0;
}

} // namespace

int PlatzUmbenennen(const Ordnerplatz& von, const Ordnerplatz& nach, QString* grund)
{
    return platzUmbenennen(von, nach, grund);
}

int PfadUmbenennen(const QString& von, const QString& nach, QString* grund)
{
    const Ordnerplatz a(von);
    return platzUmbenennen(a, Ordnerplatz(a, nach), grund);
}

int UmbenennenIn(const OffenerOrdner& ordner, const QString& von, const QString& nach)
{
    return platzUmbenennen(Ordnerplatz(ordner, von), Ordnerplatz(ordner, nach), nullptr);
}

namespace {

std::function<void(const Ordnerplatz&, const Ordnerplatz&)>& einsetzenHaken()
{
    static std::function<void(const Ordnerplatz&, const Ordnerplatz&)> haken;
    return haken;
}

} // namespace

namespace {

// The words every refusal of GeschriebenesEinsetzen carries: its side file exchanged, or the file
// gone from its name right after the rename.
QString ausgetauschtText() { return QStringLiteral("ihre Zwischendatei wurde kurz vor dem Umbenennen"); }
QString wegText() { return QStringLiteral("steht nach dem Umbenennen nicht an ihrem Namen"); }

} // namespace

bool EinsetzenVerweigert(const QString& text) { return text.contains(ausgetauschtText()) || text.contains(wegText()); }

void setEinsetzenHaken(std::function<void(const Ordnerplatz& von, const Ordnerplatz& nach)> haken)
{
    einsetzenHaken() = std::move(haken);
}

int GeschriebenesEinsetzen(const Ordnerplatz& von, const Ordnerplatz& nach, const struct ::stat& geschrieben,
                           QString* grund, const std::function<int()>& umbenennen)
{
    for (const Ordnerplatz* p : {&von, &nach}) {
        if (*p)
            continue;
        if (grund)
            *grund = p->grund();
        return p->fehler() ? p->fehler() : ENOENT;
    }
    if (einsetzenHaken())
        einsetzenHaken()(von, nach);
    // A link planted at the name since it was looked at is replaced by the rename, which never
    // follows it. Without a file access of a change (which keeps what it replaces and takes it
    // back itself), what stood at the name is exchanged with the file written in one step, so
    // that it can go back where the name turns out to hold something else.
    bool getauscht = false;
    if (umbenennen) {
        if (const int nr = umbenennen(); nr != 0)
            return nr;
    } else {
        getauscht = ::renameat2(von.ordner(), von.name(), nach.ordner(), nach.name(), RENAME_EXCHANGE) == 0;
        if (!getauscht && errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return errno;
        if (!getauscht && ::renameat(von.ordner(), von.name(), nach.ordner(), nach.name()) != 0)
            return errno;
        nameGeaendert(nach.pfad(), true);
    }
    // The side name may have been exchanged just before (for a link out, another file): the name
    // holds the file written only when it is that very file.
    struct stat da {};
    const bool steht = ::fstatat(nach.ordner(), nach.name(), &da, AT_SYMLINK_NOFOLLOW) == 0;
    // What stood at the name before, back in its place (with what came to stand there, if
    // anything, at the side name).
    const auto zurueck = [&] {
        if (!getauscht)
            return false;
        if (steht)
            return ::renameat2(von.ordner(), von.name(), nach.ordner(), nach.name(), RENAME_EXCHANGE) == 0;
        return ::renameat2(von.ordner(), von.name(), nach.ordner(), nach.name(), RENAME_NOREPLACE) == 0;
    };
    if (steht && da.st_dev == geschrieben.st_dev && da.st_ino == geschrieben.st_ino) {
        // What it replaced went to the side name: gone now, but never a folder (a file is put
        // where a file stood).
        struct stat ersetzt {};
        if (getauscht && ::fstatat(von.ordner(), von.name(), &ersetzt, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(ersetzt.st_mode)) {
            if (zurueck())
                return EISDIR;
        }
        if (getauscht)
            ::unlinkat(von.ordner(), von.name(), 0);
        if (!umbenennen)
            nameGeaendert(von.pfad(), false);
        return 0;
    }
    const QString pfad = nach.pfad();
    QString was = QStringLiteral("etwas anderes als die geschriebene Datei");
    if (steht && S_ISLNK(da.st_mode)) {
        char puffer[4096];
        const ssize_t n = ::readlinkat(nach.ordner(), nach.name(), puffer, sizeof puffer - 1);
        was = VerknuepfungAufText(n > 0 ? QFile::decodeName(QByteArray(puffer, int(n))) : QString());
    } else if (steht && S_ISREG(da.st_mode)) {
        was = QStringLiteral("eine andere Datei");
    }
    // Nothing of what was put in its way stays at the name: what stood there before goes back (it
    // is left at the side name, for its writer to remove), or else it is taken away (never a
    // folder, which no rename of a file replaces).
    if (!zurueck() && steht && !S_ISDIR(da.st_mode) && ::unlinkat(nach.ordner(), nach.name(), 0) == 0)
        nameGeaendert(pfad, false);
    if (grund && !steht) {
        *grund = QStringLiteral("Die Datei %1 wurde nicht geschrieben: sie ").arg(QDir::toNativeSeparators(pfad)) + wegText()
                 + QStringLiteral(". Bitte prüfen Sie, wer im Ordner %1 arbeitet, und wiederholen Sie den Vorgang.")
                       .arg(QDir::toNativeSeparators(nach.ordnerPfad()));
    } else if (grund) {
        *grund = QStringLiteral("Die Datei %1 wurde nicht geschrieben: ").arg(QDir::toNativeSeparators(pfad))
                 + ausgetauschtText()
                 + QStringLiteral(" gegen %1 ausgetauscht, die das Programm nicht geschrieben hat. Das Programm hat sie "
                                  "von dieser Stelle entfernt; bitte prüfen Sie, wer im Ordner %2 arbeitet, und "
                                  "wiederholen Sie den Vorgang.")
                       .arg(was, QDir::toNativeSeparators(nach.ordnerPfad()));
    }
    errno = EEXIST;
    return EEXIST;
}

int PfadVerknuepfen(const QString& von, const QString& nach)
{
    const Ordnerplatz a(von);
    return platzVerknuepfen(a, Ordnerplatz(a, nach));
}

int VerknuepfenIn(const OffenerOrdner& ordner, const QString& von, const QString& nach)
{
    return platzVerknuepfen(Ordnerplatz(ordner, von), Ordnerplatz(ordner, nach));
}

QString OrdnerImWegGrund(const QString& ordner, const QString& ziel, bool verknuepfung)
{
    if (verknuepfung)
        return QStringLiteral("Der Ordner %1 wird nicht verwendet: an seiner Stelle liegt %2, der das Programm nicht "
                              "folgt. Bitte entfernen Sie die Verknüpfung.")
            .arg(QDir::toNativeSeparators(ordner), VerknuepfungAufText(ziel));
    return QStringLiteral("Der Ordner %1 wird nicht verwendet: an seiner Stelle steht eine Datei.")
        .arg(QDir::toNativeSeparators(ordner));
}

// --- Ordnerplatz ----------------------------------------------------------------------------

void Ordnerplatz::nameSetzen(QStringView name)
{
    const qsizetype n = name.size();
    if (n < qsizetype(sizeof m_kurz) && QtPrivate::isAscii(name)) {
        for (qsizetype i = 0; i < n; ++i)
            m_kurz[i] = char(name[i].unicode());
        m_kurz[n] = '\0';
        m_laenge = n;
    } else {
        m_lang = QFile::encodeName(name.toString());
        m_laenge = m_lang.size();
    }
}

namespace {
std::atomic<quint64> s_pfadNachschlagen{0};
} // namespace

quint64 PfadNachschlagen()
{
    return s_pfadNachschlagen.load(std::memory_order_relaxed);
}

void PfadNachschlagenZaehlen()
{
    s_pfadNachschlagen.fetch_add(1, std::memory_order_relaxed);
}

Ordnerplatz::Ordnerplatz(const QString& pfad)
    : m_pfad(pfad)
{
    PfadNachschlagenZaehlen();
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    nameSetzen(QStringView(pfad).mid(schnitt + 1));
    // The folder: most paths the program builds are clean, and their folder is asked for as it
    // stands (the operation's descriptor of it first).
    const QStringView links = schnitt <= 0 ? QStringView() : QStringView(pfad).left(schnitt);
    if (schnitt > 0 && istSauber(links) && (m_fd = KlammerOrdner(links, &m_daten)) >= 0)
        return;
    ordnerFinden(schnitt < 0 ? QStringView(u".") : schnitt == 0 ? QStringView(u"/") : links);
}

void Ordnerplatz::ordnerFinden(QStringView roh)
{
    const QString ordner = sauber(roh.toString());
    if ((m_fd = KlammerOrdner(ordner, &m_daten)) >= 0)
        return;
    const QString daten = datenordnerVon(ordner);
    m_daten = !daten.isEmpty();
    // The folder below which no folder on the way is passed through a link: the data folder, or
    // else the program folder (whose own name is followed as its path leads).
    const QString boden = m_daten ? daten : programmordnerVon(ordner);
    // The nearest folder held at or above it (one opened for an action, or the data folder its
    // set holds) is never looked up by its path again.
    QString gehaltenPfad;
    const int gehalten = gehaltenUeber(ordner, daten, &gehaltenPfad);
    if (gehalten >= 0 && gehaltenPfad.size() == ordner.size()) {
        m_fd = gehalten;
        return;
    }
    if (gehalten < 0 && (boden.isEmpty() || boden == ordner)) {
        m_fd = m_daten ? datenordnerOeffnen(ordner) : ordnerOeffnen(ordner);
        m_fehler = m_fd < 0 ? errno : 0;
        m_eigen = m_fd >= 0 && !KlammerOrdnerBehalten(ordner, m_fd, m_daten);
        return;
    }
    // Below it: from the nearest folder opened for the operation (or the folder held, or the
    // data or program folder) down, each folder on the way without following a link.
    const QString& oben = gehalten >= 0 ? gehaltenPfad : boden;
    QString da = ordner;
    int fd = -1;
    while (da.size() > oben.size()) {
        da.truncate(da.lastIndexOf(QLatin1Char('/')));
        if (da.size() > oben.size() && (fd = KlammerOrdner(da)) >= 0)
            break;
    }
    bool eigen = false;
    if (fd < 0 && gehalten >= 0) {
        da = oben;
        fd = gehalten;
    } else if (fd < 0) {
        da = boden;
        fd = m_daten ? datenordnerOeffnen(boden) : ordnerOeffnen(boden);
        if (fd < 0) {
            m_fehler = errno;
            return;
        }
        eigen = !KlammerOrdnerBehalten(boden, fd, m_daten);
    }
    const bool wurzel = da.size() == 1;
    const QStringList teile = QStringView(ordner).mid(wurzel ? 1 : da.size() + 1).toString().split(QLatin1Char('/'));
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QString& teil = teile.at(i);
        const QByteArray n = DateinameBytes(teil);
        const QString weiter = wurzel && da.size() == 1 ? da + teil : da + QLatin1Char('/') + teil;
        // The folders on the way to be passed, the folder itself to be read as well.
        int unter;
        if (i + 1 == teile.size())
            unter = lesbarOeffnen(fd, n.constData(), O_NOFOLLOW);
        else
            do {
                unter = ::openat(fd, n.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            } while (unter < 0 && errno == EINTR);
        if (unter < 0) {
            m_fehler = errno;
            struct stat st {};
            if ((m_fehler == ELOOP || m_fehler == ENOTDIR)
                && ::fstatat(fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
                m_grund = OrdnerImWegGrund(weiter, linkTextIn(fd, n.constData()), S_ISLNK(st.st_mode));
            if (eigen)
                ::close(fd);
            return;
        }
        if (eigen)
            ::close(fd);
        fd = unter;
        eigen = !KlammerOrdnerBehalten(weiter, fd, m_daten);
        da = weiter;
    }
    m_fd = fd;
    m_eigen = eigen;
}

Ordnerplatz::Ordnerplatz(int ordnerFd, const QString& ordner, const QByteArray& name)
    : m_pfad(ordner.endsWith(QLatin1Char('/')) ? ordner + QFile::decodeName(name)
                                                : ordner + QLatin1Char('/') + QFile::decodeName(name)),
      m_fd(ordnerFd),
      m_daten(ImDatenordner(ordner))
{
    if (name.size() < qsizetype(sizeof m_kurz)) {
        std::memcpy(m_kurz, name.constData(), size_t(name.size()));
        m_kurz[name.size()] = '\0';
        m_laenge = name.size();
    } else {
        m_lang = name;
        m_laenge = name.size();
    }
}

Ordnerplatz::Ordnerplatz(const Ordnerplatz& nachbar, const QString& pfad)
    : m_pfad(pfad)
{
    const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
    nameSetzen(QStringView(pfad).mid(schnitt + 1));
    if (nachbar && schnitt > 0 && nachbar.m_pfad.lastIndexOf(QLatin1Char('/')) == schnitt
        && QStringView(nachbar.m_pfad).left(schnitt) == QStringView(pfad).left(schnitt)) {
        m_fd = nachbar.m_fd;
        m_daten = nachbar.m_daten;
        return;
    }
    PfadNachschlagenZaehlen();
    const QStringView links = schnitt <= 0 ? QStringView() : QStringView(pfad).left(schnitt);
    if (schnitt > 0 && istSauber(links) && (m_fd = KlammerOrdner(links, &m_daten)) >= 0)
        return;
    ordnerFinden(schnitt < 0 ? QStringView(u".") : schnitt == 0 ? QStringView(u"/") : links);
}

Ordnerplatz::Ordnerplatz(const OffenerOrdner& ordner, const QString& name)
    : m_pfad(ordner.datei(name)),
      m_fd(ordner.fd()),
      m_daten(ImDatenordner(ordner.pfad()))
{
    nameSetzen(name);
    if (m_fd < 0)
        m_fehler = ordner.fehlerNr() ? ordner.fehlerNr() : ENOENT;
    // A link or a file at the folder's name, as the folder names it.
    if (m_fd < 0 && (m_fehler == ELOOP || m_fehler == ENOTDIR))
        m_grund = ordner.fehler();
}

// --- OffenerOrdner --------------------------------------------------------------------------

OffenerOrdner::~OffenerOrdner()
{
    austragen();
    if (m_fd >= 0)
        ::close(m_fd);
}

OffenerOrdner::OffenerOrdner(OffenerOrdner&& o) noexcept
{
    *this = std::move(o);
}

OffenerOrdner& OffenerOrdner::operator=(OffenerOrdner&& o) noexcept
{
    if (this == &o)
        return *this;
    austragen();
    if (m_fd >= 0)
        ::close(m_fd);
    o.austragen();
    m_fd = std::exchange(o.m_fd, -1);
    m_pfad = std::move(o.m_pfad);
    m_fehler = std::move(o.m_fehler);
    m_nr = o.m_nr;
    m_stand = std::move(o.m_stand);
    eintragen();
    return *this;
}

void OffenerOrdner::eintragen()
{
    if (m_fd < 0)
        return;
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    offeneOrdner().push_back(Offen{m_pfad, m_fd, this});
}

void OffenerOrdner::austragen()
{
    if (m_fd < 0)
        return;
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    auto& liste = offeneOrdner();
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->halter == this) {
            liste.erase(it);
            return;
        }
}

OffenerOrdner OffenerOrdner::nichtOffen(const QString& pfad, int nr, const QString& fehler)
{
    OffenerOrdner o;
    o.m_pfad = pfad;
    o.m_nr = nr;
    o.m_fehler = fehler;
    return o;
}

OffenerOrdner OffenerOrdner::kopie() const
{
    OffenerOrdner o;
    o.m_pfad = m_pfad;
    o.m_fehler = m_fehler;
    o.m_nr = m_nr;
    o.m_fd = m_fd < 0 ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd >= 0 && o.m_fd < 0) {
        o.m_nr = errno;
        o.m_fehler = OrdnerFehlerText(m_pfad, o.m_nr);
    }
    {
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        o.m_stand = m_stand;
    }
    o.eintragen();
    return o;
}

QString OffenerOrdner::ersetztGrund() const
{
    if (m_fd < 0)
        return QString();
    // Asked at its name in the folder above as that is reached (held, where it is).
    const Ordnerplatz p(m_pfad);
    struct stat am {}, offen {};
    if (p && ::fstatat(p.ordner(), p.name(), &am, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(m_fd, &offen) == 0
        && am.st_dev == offen.st_dev && am.st_ino == offen.st_ino)
        return QString();
    return QStringLiteral("Der Ordner %1 ist nicht mehr der Ordner, in dem das Programm arbeitet: er wurde verschoben "
                          "oder durch etwas anderes ersetzt.")
        .arg(QDir::toNativeSeparators(m_pfad));
}

QString OffenerOrdner::name() const { return m_pfad.mid(m_pfad.lastIndexOf(QLatin1Char('/')) + 1); }

bool OffenerOrdner::ist(dev_t geraet, ino_t knoten) const
{
    struct stat st {};
    return m_fd >= 0 && OrdnerStand(m_fd, st) && st.st_dev == geraet && st.st_ino == knoten;
}

namespace {

// Whether the folder `ordner` (clean) is held as it is: the data folder of a set, opened never
// through a link at its name, or a folder opened for an action, or the root. The program folder
// too, whose own name is followed as its path leads.
bool alsGehaltenGenommen(const QString& ordner)
{
    if (ordner == QLatin1String("/") || programmordnerVon(ordner) == ordner)
        return true;
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    for (const Datenordner& e : datenordner())
        if (e.pfad == ordner && e.fd >= 0)
            return true;
    for (const Offen& e : offeneOrdner())
        if (e.pfad == ordner)
            return true;
    return false;
}

} // namespace

OffenerOrdner OffenerOrdner::oeffnen(const QString& pfad)
{
    OffenerOrdner o;
    if (pfad.isEmpty()) {
        o.m_nr = ENOENT;
        o.m_fehler = QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(pfad);
        return o;
    }
    o.m_pfad = sauber(pfad);
    // Any other folder is entered from the folder above it as that is reached, never through a
    // link at its own name, whatever an operation reached through that name before: a link put
    // there after a look at the name leads nowhere.
    if (!alsGehaltenGenommen(o.m_pfad)) {
        const Ordnerplatz p(o.m_pfad);
        if (!p) {
            o.m_nr = p.fehler() ? p.fehler() : ENOENT;
            o.m_fehler = !p.grund().isEmpty()  ? p.grund()
                         : o.m_nr == ENOENT ? QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(o.m_pfad))
                                            : OrdnerFehlerText(o.m_pfad, o.m_nr);
            return o;
        }
        // A folder the operation keeps is taken as it is kept only while its name, asked of the
        // folder above without following a link, is that very folder.
        struct stat am {}, gehalten {};
        const int kept = KlammerOrdner(o.m_pfad);
        if (kept >= 0 && ::fstatat(p.ordner(), p.name(), &am, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(am.st_mode)
            && ::fstat(kept, &gehalten) == 0 && am.st_dev == gehalten.st_dev && am.st_ino == gehalten.st_ino) {
            o.m_fd = OrdnerLesbar(kept);
            if (o.m_fd < 0 && errno == EACCES)
                o.m_fd = ::fcntl(kept, F_DUPFD_CLOEXEC, 0);
            o.m_nr = o.m_fd < 0 ? errno : 0;
            if (const struct stat* gesehen = o.m_fd >= 0 ? KlammerOrdnerStand(kept) : nullptr)
                o.m_stand = std::make_shared<struct stat>(*gesehen);
            o.abschliessen(QString());
            return o;
        }
        QString grund;
        o.m_fd = UnterordnerOeffnen(p.ordner(), p.ordnerPfad(), p.nameBytes(), o.m_nr, grund);
        o.abschliessen(grund);
        return o;
    }
    wieDerPfadFuehrt(o);
    return o;
}

OffenerOrdner OffenerOrdner::aufDemWeg(const QString& pfad)
{
    if (pfad.isEmpty())
        return oeffnen(pfad);
    OffenerOrdner o;
    o.m_pfad = sauber(pfad);
    wieDerPfadFuehrt(o);
    return o;
}

void OffenerOrdner::wieDerPfadFuehrt(OffenerOrdner& o)
{
    // The folder itself as the place of an empty name in it, reached as every folder on a path is.
    // A folder held (the data folder, a folder opened for an action) is taken as it is held.
    const Ordnerplatz p(o.m_pfad + QLatin1Char('/'));
    if (p) {
        o.m_fd = OrdnerLesbar(p.ordner());
        // What the operation knows of the folder it keeps, it knows of this descriptor too.
        if (const struct stat* gesehen = o.m_fd >= 0 ? KlammerOrdnerStand(p.ordner()) : nullptr)
            o.m_stand = std::make_shared<struct stat>(*gesehen);
        // A folder this account may pass and write but not list is held all the same.
        if (o.m_fd < 0 && errno == EACCES)
            o.m_fd = ::fcntl(p.ordner(), F_DUPFD_CLOEXEC, 0);
        o.m_nr = o.m_fd < 0 ? errno : 0;
    } else {
        o.m_nr = p.fehler() ? p.fehler() : ENOENT;
    }
    if (o.m_fd < 0) {
        o.m_fehler = !p.grund().isEmpty() ? p.grund()
            : o.m_nr == ENOENT            ? QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(o.m_pfad))
                                          : OrdnerFehlerText(o.m_pfad, o.m_nr);
        return;
    }
    o.eintragen();
}

int UnterordnerOeffnen(int oben, const QString& obenPfad, const QByteArray& name, int& nr, QString& grund)
{
    // A folder this account may pass and write but not list is held all the same.
    const int fd = lesbarOeffnen(oben, name.constData(), O_NOFOLLOW);
    nr = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd < 0 && (nr == ELOOP || nr == ENOTDIR) && ::fstatat(oben, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISDIR(st.st_mode))
        grund = OrdnerImWegGrund(obenPfad + QLatin1Char('/') + QFile::decodeName(name), linkTextIn(oben, name.constData()),
                                 S_ISLNK(st.st_mode));
    return fd;
}

void OffenerOrdner::abschliessen(const QString& grund)
{
    if (m_fd >= 0) {
        eintragen();
        return;
    }
    m_fehler = !grund.isEmpty() ? grund
        : m_nr == ENOENT        ? QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(m_pfad))
                                : OrdnerFehlerText(m_pfad, m_nr);
}

OffenerOrdner OffenerOrdner::eintreten(const QString& pfad)
{
    OffenerOrdner o;
    o.m_pfad = pfad.isEmpty() ? pfad : sauber(pfad);
    const Ordnerplatz p(o.m_pfad);
    if (!p || pfad.isEmpty()) {
        o.m_nr = p.fehler() ? p.fehler() : ENOENT;
        o.m_fehler = !p.grund().isEmpty() ? p.grund() : OrdnerFehlerText(o.m_pfad, o.m_nr);
        return o;
    }
    QString grund;
    o.m_fd = UnterordnerOeffnen(p.ordner(), p.ordnerPfad(), p.nameBytes(), o.m_nr, grund);
    o.abschliessen(grund);
    return o;
}

Ordnerplatz::~Ordnerplatz()
{
    if (m_eigen && m_fd >= 0)
        ::close(m_fd);
}

QString Ordnerplatz::ordnerPfad() const
{
    const qsizetype schnitt = m_pfad.lastIndexOf(QLatin1Char('/'));
    return schnitt < 0 ? QStringLiteral(".") : schnitt == 0 ? QStringLiteral("/") : m_pfad.left(schnitt);
}

PlatzArt ArtIn(int ordnerFd, const char* name, struct ::stat* stand)
{
    struct stat st {};
    if (::fstatat(ordnerFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? PlatzArt::Fehlt : PlatzArt::Unbekannt;
    if (stand)
        *stand = st;
    if (S_ISREG(st.st_mode))
        return PlatzArt::Datei;
    if (S_ISLNK(st.st_mode))
        return PlatzArt::Verknuepfung;
    if (S_ISDIR(st.st_mode))
        return PlatzArt::Ordner;
    return PlatzArt::Anderes;
}

PlatzArt ArtAmPlatz(const Ordnerplatz& p, struct ::stat* stand)
{
    if (!p)
        return p.fehler() == ENOENT ? PlatzArt::Fehlt : PlatzArt::Unbekannt;
    return ArtIn(p.ordner(), p.name(), stand);
}

PlatzArt ArtVon(const QString& pfad, struct ::stat* stand)
{
    t_ungeprueft = -1;
    t_pruefungAufschieben = true;
    PlatzArt art;
    {
        const Ordnerplatz p(pfad);
        t_pruefungAufschieben = false;
        art = ArtAmPlatz(p, stand);
    }
    if (art != PlatzArt::Fehlt || t_ungeprueft < 0)
        return art;
    // Nothing there: in the folder still held, or in one removed meanwhile, whose name is looked
    // at anew.
    {
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        for (Datenordner& e : datenordner())
            if (e.fd == t_ungeprueft && gehaltenDa(e))
                return art;
    }
    const Ordnerplatz p(pfad);
    return ArtAmPlatz(p, stand);
}

bool OrdnerVorhanden(const QString& ordner)
{
    return ordner.isEmpty() || bool(Ordnerplatz(QDir::cleanPath(ordner) + QLatin1Char('/')));
}

int OrdnerLesendOeffnen(const QString& ordner)
{
    // The folder itself as the place of an empty name: reached as OrdnerVorhanden reaches it.
    const Ordnerplatz p(QDir::cleanPath(ordner) + QLatin1Char('/'));
    if (!p) {
        errno = p.fehler() != 0 ? p.fehler() : ENOENT;
        return -1;
    }
    return OrdnerLesbar(p.ordner());
}

bool OrdnerStand(int ordnerFd, struct ::stat& stand)
{
    if (const struct stat* gesehen = KlammerOrdnerStand(ordnerFd)) {
        stand = *gesehen;
        return true;
    }
    // A folder opened for an action: what it is, once asked while it is open.
    const auto offenerHalter = [ordnerFd]() -> OffenerOrdner* {
        for (const Offen& o : offeneOrdner())
            if (o.fd == ordnerFd)
                return static_cast<OffenerOrdner*>(const_cast<void*>(o.halter));
        return nullptr;
    };
    {
        const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
        if (const OffenerOrdner* h = offenerHalter(); h && h->m_stand) {
            stand = *h->m_stand;
            return true;
        }
    }
    if (::fstat(ordnerFd, &stand) != 0)
        return false;
    KlammerOrdnerStandMerken(ordnerFd, stand);
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    if (OffenerOrdner* h = offenerHalter())
        h->m_stand = std::make_shared<struct stat>(stand);
    return true;
}

int OrdnerLesbar(int ordnerFd)
{
    const int art = ::fcntl(ordnerFd, F_GETFL);
    if (art >= 0 && !(art & O_PATH))
        return ::fcntl(ordnerFd, F_DUPFD_CLOEXEC, 0);
    int fd;
    do {
        fd = ::openat(ordnerFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

namespace {

// The one guard of all listings: the descriptors of one folder share its read position.
std::mutex& listungSchutz()
{
    static std::mutex m;
    return m;
}

} // namespace

bool OrdnerEintraege::lesen(int ordnerFd)
{
    m_bloecke.clear();
    m_laengen.clear();
    m_bytes = 0;
    constexpr size_t Block = size_t(1) << 16;
    const std::lock_guard<std::mutex> schutz(listungSchutz());
    if (::lseek(ordnerFd, 0, SEEK_SET) != 0)
        return false;
    std::unique_ptr<char[]> block;
    for (;;) {
        if (!block)
            block.reset(new char[Block]); // left as it is: the system fills what is read
        ssize_t n;
        do {
            n = ::getdents64(ordnerFd, block.get(), Block);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            m_bloecke.clear();
            m_laengen.clear();
            m_bytes = 0;
            return false;
        }
        if (n == 0)
            return true;
        m_bloecke.push_back(std::move(block));
        m_laengen.push_back(size_t(n));
        m_bytes += size_t(n);
    }
}

std::vector<std::unique_ptr<char[]>> OrdnerEintraege::bloeckeNehmen()
{
    m_laengen.clear();
    m_bytes = 0;
    return std::move(m_bloecke);
}

bool StandAmPlatz(const Ordnerplatz& p, struct ::stat& stand, bool hinaus, bool* verknuepfung)
{
    if (verknuepfung)
        *verknuepfung = false;
    if (!p) {
        errno = p.fehler() ? p.fehler() : ENOENT;
        return false;
    }
    // Nearly always a file or nothing: asked of the folder, nothing opened.
    if (::fstatat(p.ordner(), p.name(), &stand, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISLNK(stand.st_mode))
            return true;
        if (verknuepfung)
            *verknuepfung = true;
    } else if (errno == ENOENT) {
        return false;
    }
    // A link (or a name that could not be looked at so): followed as a reader follows it, by a
    // path descriptor, so that the same link is refused or followed as an open would.
    const int fd = AmPlatzOeffnen(p, O_PATH, 0, hinaus, nullptr, &stand);
    if (fd < 0)
        return false;
    const bool ok = stand.st_mode != 0 || ::fstat(fd, &stand) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

bool DateiStand(const QString& pfad, struct ::stat& stand, bool folgen)
{
    const Ordnerplatz p(pfad);
    return StandAmPlatz(p, stand, folgen || (!p.imDatenordner() && ProgrammordnerVon(p.ordnerPfad()).isEmpty()));
}

bool DarfLesen(const QString& pfad)
{
    return DarfLesen(Ordnerplatz(pfad));
}

bool DarfLesen(const Ordnerplatz& p)
{
    if (!p)
        return false;
    if (::faccessat(p.ordner(), p.name(), R_OK, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
}

QDateTime DateiGeaendert(const QString& pfad)
{
    struct stat st {};
    if (!DateiStand(pfad, st, true))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

QString LinkText(const Ordnerplatz& p) { return p ? linkTextIn(p.ordner(), p.name()) : QString(); }

QString LinkHinausZiel(const Ordnerplatz& p)
{
    if (!p)
        return QString();
    const QString text = linkTextIn(p.ordner(), p.name());
    if (text.isEmpty() || !relativImOrdner(p.ordner(), text).isEmpty())
        return QString();
    // Named as the system resolves it where it can, else as written.
    const QString absolut = text.startsWith(QLatin1Char('/')) ? text : p.ordnerPfad() + QLatin1Char('/') + text;
    char* echt = ::realpath(QFile::encodeName(absolut).constData(), nullptr);
    if (!echt)
        return text.startsWith(QLatin1Char('/')) ? text : QDir::cleanPath(absolut);
    const QString ziel = QFile::decodeName(echt);
    std::free(echt);
    return ziel;
}

QString LinkInnenZiel(const Ordnerplatz& p)
{
    if (!p)
        return QString();
    const QByteArray rel = relativImOrdner(p.ordner(), linkTextIn(p.ordner(), p.name()));
    return rel.isEmpty() ? QString() : p.ordnerPfad() + QLatin1Char('/') + QFile::decodeName(rel);
}

int AmPlatzOeffnen(const Ordnerplatz& p, int flags, mode_t modus, bool hinaus, QString* ziel, struct ::stat* stand)
{
    if (stand)
        stand->st_mode = 0;
    if (!p) {
        errno = p.fehler() ? p.fehler() : ENOENT;
        return -1;
    }
    // A name that is a link when it is opened and none when it is read (another account
    // swapping names) is looked at again: a few times, then taken as a link that leads nowhere.
    for (int versuch = 0;; ++versuch) {
        int fd;
        do {
            fd = ::openat(p.ordner(), p.name(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, modus);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 && (flags & O_PATH)) {
            // A path descriptor of a name not followed is the link itself.
            struct stat st {};
            const bool gesehen = ::fstat(fd, &st) == 0;
            if (gesehen && S_ISLNK(st.st_mode)) {
                ::close(fd);
                fd = -1;
                errno = ELOOP;
            } else if (gesehen && stand) {
                *stand = st;
            }
        }
        if (fd >= 0 || errno != ELOOP || (flags & O_NOFOLLOW))
            return fd;
        // A link at the name (a name alone, so ELOOP says no more): followed where it stays in
        // the folder, resolved beneath its descriptor; out of it only where a reader may.
        const QString text = linkTextIn(p.ordner(), p.name());
        if (text.isEmpty()) {
            if (versuch < 8)
                continue;
            errno = ELOOP;
            return -1;
        }
        const QByteArray rel = relativImOrdner(p.ordner(), text);
        if (!rel.isEmpty()) {
            // A path descriptor takes no other flag there. A link that leads on to another link
            // (ELOOP) is not followed, but by a reader that may follow any link.
            fd = darunterOeffnen(p.ordner(), rel.constData(), (flags & O_PATH) ? O_PATH : flags | O_NONBLOCK, modus);
            if (fd >= 0 || errno != ELOOP || !hinaus)
                return fd;
        }
        if (hinaus) {
            do {
                fd = ::openat(p.ordner(), p.name(), flags | O_NONBLOCK | O_CLOEXEC, modus);
            } while (fd < 0 && errno == EINTR);
            return fd;
        }
        if (ziel)
            *ziel = LinkHinausZiel(p);
        if (ziel && ziel->isEmpty())
            *ziel = text;
        errno = EXDEV;
        return -1;
    }
}

bool LinkInnenPlatz(const Ordnerplatz& p, int& ordnerFd, QByteArray& name, bool* raus, QString* ziel)
{
    if (raus)
        *raus = false;
    const QString text = LinkText(p);
    if (text.isEmpty())
        return false;
    const auto hinaus = [&] {
        if (raus)
            *raus = true;
        if (ziel) {
            *ziel = LinkHinausZiel(p);
            if (ziel->isEmpty())
                *ziel = text;
        }
        return true;
    };
    const QByteArray rel = relativImOrdner(p.ordner(), text);
    if (rel.isEmpty())
        return hinaus();
    const qsizetype schnitt = rel.lastIndexOf('/');
    name = rel.mid(schnitt + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return hinaus();
    ordnerFd = schnitt < 0 ? ::fcntl(p.ordner(), F_DUPFD_CLOEXEC, 0)
                           : darunterOeffnen(p.ordner(), rel.left(schnitt).constData(), O_PATH | O_DIRECTORY, 0);
    if (ordnerFd < 0)
        return hinaus();
    // The file it leads to: no further link (a chain of links is not followed by a writer).
    struct stat st {};
    if (::fstatat(ordnerFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        ::close(ordnerFd);
        ordnerFd = -1;
        return hinaus();
    }
    return true;
}

namespace {

int platzEntfernen(const Ordnerplatz& p, const struct ::stat* nurDatei)
{
    if (!p)
        return p.fehler() ? p.fehler() : ENOENT;
    struct stat st {};
    if (::fstatat(p.ordner(), p.name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (nurDatei && (nurDatei->st_ino == 0 || st.st_dev != nurDatei->st_dev || st.st_ino != nurDatei->st_ino))
        return EEXIST;
    if (::unlinkat(p.ordner(), p.name(), 0) != 0)
        return errno;
    nameGeaendert(p.pfad(), false);
    return 0;
}

} // namespace

int PfadEntfernen(const QString& pfad, const struct ::stat* nurDatei) { return platzEntfernen(Ordnerplatz(pfad), nurDatei); }

int EntfernenIn(const OffenerOrdner& ordner, const QString& name, const struct ::stat* nurDatei)
{
    return platzEntfernen(Ordnerplatz(ordner, name), nurDatei);
}

int PfadZeitErneuern(const QString& pfad)
{
    const Ordnerplatz p(pfad);
    if (!p)
        return p.fehler() ? p.fehler() : ENOENT;
    return ::utimensat(p.ordner(), p.name(), nullptr, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool OrdnerBeschreibbar(const QString& ordner)
{
    // The folder itself as the place of an empty name in it, reached as OrdnerVorhanden reaches it.
    const Ordnerplatz p(QDir::cleanPath(ordner) + QLatin1Char('/'));
    return p && ::faccessat(p.ordner(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

KlammerOrdnerHaltung::KlammerOrdnerHaltung(void (*namensAenderung)(const QString& pfad, bool da))
    : m_zustand(std::make_unique<Zustand>())
{
    m_zustand->melden = namensAenderung;
    t_haltung = m_zustand.get();
}

KlammerOrdnerHaltung::~KlammerOrdnerHaltung()
{
    if (t_haltung == m_zustand.get())
        t_haltung = nullptr;
    for (const auto& o : m_zustand->offen)
        ::close(o.fd);
}

int KlammerOrdner(QStringView ordner, bool* daten)
{
    if (!t_haltung)
        return -1;
    for (const auto& o : t_haltung->offen) {
        if (o.pfad == ordner) {
            if (daten)
                *daten = o.daten;
            return o.fd;
        }
    }
    return -1;
}

bool KlammerOffen() { return t_haltung != nullptr; }

void KlammerOrdnerVergessen(const QString& ordner)
{
    if (!t_haltung)
        return;
    std::erase_if(t_haltung->offen, [&](const KlammerOrdnerHaltung::Zustand::Offen& o) {
        if (!o.pfad.startsWith(ordner) || (o.pfad.size() != ordner.size() && o.pfad.at(ordner.size()) != u'/'))
            return false;
        ::close(o.fd);
        return true;
    });
}

bool KlammerOrdnerBehalten(const QString& ordner, int fd, bool daten, const struct ::stat* stand)
{
    if (!t_haltung)
        return false;
    t_haltung->offen.push_back({ordner, fd, daten, stand != nullptr, stand ? *stand : (struct stat){}});
    return true;
}

const struct ::stat* KlammerOrdnerStand(int fd)
{
    if (!t_haltung)
        return nullptr;
    for (const auto& o : t_haltung->offen)
        if (o.fd == fd)
            return o.gesehen ? &o.stand : nullptr;
    return nullptr;
}

void KlammerOrdnerStandMerken(int fd, const struct ::stat& stand)
{
    if (!t_haltung)
        return;
    for (auto& o : t_haltung->offen)
        if (o.fd == fd) {
            o.stand = stand;
            o.gesehen = true;
        }
}

} // namespace velto
