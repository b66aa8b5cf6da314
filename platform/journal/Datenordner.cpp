#include "platform/journal/Datenordner.h"

#include "platform/journal/OrdnerNamen.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

// --- The data folders -----------------------------------------------------------------------

std::mutex& datenordnerSchutz()
{
    static std::mutex m;
    return m;
}

std::vector<QString>& datenordner()
{
    static std::vector<QString> liste;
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
    for (const QString& d : datenordner()) {
        if (!ordner.startsWith(d) || (ordner.size() != d.size() && ordner.at(d.size()) != u'/' && d != u"/"))
            continue;
        if (!bester || d.size() > bester->size())
            bester = &d;
    }
    return bester ? *bester : QString();
}

int oeffnenOhneUnterbrechung(const char* pfad, int flags)
{
    int r;
    do {
        r = ::open(pfad, flags);
    } while (r < 0 && errno == EINTR);
    return r;
}

// The folder at `pfad` (clean) opened as a path descriptor, links on its way followed.
int ordnerOeffnen(const QString& pfad)
{
    return oeffnenOhneUnterbrechung(SystemPfad(pfad).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The link `name` in the folder `fd`, as written; empty when none.
QString linkTextIn(int fd, const char* name)
{
    char ziel[4096];
    const ssize_t n = ::readlinkat(fd, name, ziel, sizeof ziel - 1);
    return n > 0 ? QFile::decodeName(QByteArray(ziel, qsizetype(n))) : QString();
}

// The real path of the open folder `fd`, as the system knows it.
QString echterPfad(int fd)
{
    char ueberProc[64];
    std::snprintf(ueberProc, sizeof ueberProc, "/proc/self/fd/%d", fd);
    return linkTextIn(AT_FDCWD, ueberProc);
}

// The target of the link text `ziel` relative to the folder `fd` when it lies in it or below
// it: empty when it does not. Decided on the real paths of both: the target's folder as the
// system resolves it now (a link or ".." on its way taken as the system takes them), so that a
// link "../<folder>/unter/X" that comes back in is in; a folder not there (yet) as its text
// says, where that text has no "..". The file's name itself is not resolved: a link at it is
// another link, which the open refuses.
QByteArray relativImOrdner(int fd, const QString& ziel)
{
    if (ziel.isEmpty())
        return QByteArray();
    const QString ordner = echterPfad(fd);
    if (ordner.isEmpty())
        return QByteArray();
    const QString ganz = ziel.startsWith(QLatin1Char('/')) ? ziel : ordner + QLatin1Char('/') + ziel;
    qsizetype schnitt = ganz.lastIndexOf(QLatin1Char('/'));
    QString name = ganz.mid(schnitt + 1);
    QString zielOrdner;
    char* echt = ::realpath(QFile::encodeName(schnitt == 0 ? QStringLiteral("/") : ganz.left(schnitt)).constData(), nullptr);
    if (echt) {
        zielOrdner = QFile::decodeName(echt);
        std::free(echt);
    } else if (errno == ENOENT && !ziel.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        zielOrdner = QDir::cleanPath(schnitt == 0 ? QStringLiteral("/") : ganz.left(schnitt));
    } else {
        return QByteArray();
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        // A folder named by a path that ends in it.
        const QString voll = QDir::cleanPath(zielOrdner + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral(".") : name));
        schnitt = voll.lastIndexOf(QLatin1Char('/'));
        name = voll.mid(schnitt + 1);
        zielOrdner = schnitt == 0 ? QStringLiteral("/") : voll.left(schnitt);
        if (name.isEmpty())
            return QByteArray();
    }
    if (zielOrdner == ordner)
        return QFile::encodeName(name);
    if (zielOrdner.startsWith(ordner + QLatin1Char('/')))
        return QFile::encodeName(zielOrdner.mid(ordner.size() + 1) + QLatin1Char('/') + name);
    return QByteArray();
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

void DatenordnerEintragen(const QString& ordner)
{
    if (ordner.isEmpty())
        return;
    const QString d = sauber(ordner);
    const std::lock_guard<std::mutex> schutz(datenordnerSchutz());
    for (const QString& da : datenordner())
        if (da == d)
            return;
    datenordner().push_back(d);
}

bool ImDatenordner(const QString& pfad) { return !datenordnerVon(sauber(pfad)).isEmpty(); }

QString DatenordnerVon(const QString& pfad) { return datenordnerVon(sauber(pfad)); }

int PfadUmbenennen(const QString& von, const QString& nach, QString* grund)
{
    const Ordnerplatz a(von);
    const Ordnerplatz b(nach);
    for (const Ordnerplatz* p : {&a, &b}) {
        if (*p)
            continue;
        if (grund)
            *grund = p->grund();
        return p->fehler() ? p->fehler() : ENOENT;
    }
    if (::renameat(a.ordner(), a.name(), b.ordner(), b.name()) != 0)
        return errno;
    OrdnerNameWeg(von);
    OrdnerNameDa(nach);
    return 0;
}

QString OrdnerImWegGrund(const QString& ordner, const QString& ziel, bool verknuepfung)
{
    if (verknuepfung)
        return QStringLiteral("Der Ordner %1 wird nicht verwendet: an seiner Stelle liegt eine Verknüpfung auf %2, "
                              "der das Programm nicht folgt. Bitte entfernen Sie die Verknüpfung.")
            .arg(QDir::toNativeSeparators(ordner), QDir::toNativeSeparators(ziel));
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

Ordnerplatz::Ordnerplatz(const QString& pfad)
    : m_pfad(pfad)
{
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
    if (!m_daten || daten == ordner) {
        m_fd = ordnerOeffnen(ordner);
        m_fehler = m_fd < 0 ? errno : 0;
        m_eigen = m_fd >= 0 && !KlammerOrdnerBehalten(ordner, m_fd, m_daten);
        return;
    }
    // Below a data folder: from the nearest folder opened for the operation (or the data folder)
    // down, each folder on the way without following a link.
    QString da = ordner;
    int fd = -1;
    while (da.size() > daten.size()) {
        da.truncate(da.lastIndexOf(QLatin1Char('/')));
        if ((fd = KlammerOrdner(da)) >= 0)
            break;
    }
    bool eigen = false;
    if (fd < 0) {
        da = daten;
        fd = ordnerOeffnen(daten);
        if (fd < 0) {
            m_fehler = errno;
            return;
        }
        eigen = !KlammerOrdnerBehalten(daten, fd, true);
    }
    for (const QString& teil : QStringView(ordner).mid(da.size() + 1).toString().split(QLatin1Char('/'))) {
        const QByteArray n = DateinameBytes(teil);
        const QString weiter = da + QLatin1Char('/') + teil;
        int unter;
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
        eigen = !KlammerOrdnerBehalten(weiter, fd, true);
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
    int fd;
    do {
        fd = ::openat(p.ordner(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool DateiStand(const QString& pfad, struct ::stat& stand, bool folgen)
{
    const Ordnerplatz p(pfad);
    const int fd = AmPlatzOeffnen(p, O_PATH, 0, folgen || !p.imDatenordner());
    if (fd < 0)
        return false;
    const bool ok = ::fstat(fd, &stand) == 0;
    ::close(fd);
    return ok;
}

bool DarfLesen(const QString& pfad)
{
    const Ordnerplatz p(pfad);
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

int AmPlatzOeffnen(const Ordnerplatz& p, int flags, mode_t modus, bool hinaus, QString* ziel)
{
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
            if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
                ::close(fd);
                fd = -1;
                errno = ELOOP;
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

} // namespace velto
