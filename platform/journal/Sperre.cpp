#include "platform/journal/Sperre.h"
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

void (*SperrDateiAngelegt)() = nullptr;

namespace {

// How long a program waits for the lock of its own changes while another one takes one of
// them back.
constexpr int WarteGrenzeMs = 60000;

struct Gehalten {
    int fd = -1;
    int anzahl = 0;
    int ordner = -1;  // the folder the file lies in, as it was opened, which removes it
    QByteArray name;  // the file's name in it
};

// The locks this program holds, by the folder their file lies in as the system resolves it
// (registerSchluessel, its device and node): one folder reached by two spellings (its path,
// and the path through a descriptor of it that a writer passing no link on its way uses) is
// one lock, shared.
std::mutex& registerMutex()
{
    static std::mutex m;
    return m;
}
QHash<QString, Gehalten>& gehaltene()
{
    static QHash<QString, Gehalten> h;
    return h;
}

QString sperrPfad(const QString& ordner, const QString& kennung)
{
    return QDir::cleanPath(ordner) + QLatin1Char('/') + JournalSperrName(kennung);
}

// The folder of the locks of `ordner` as a place: reached as every file of it is (a data folder
// from the folder its set holds, a folder opened for an action from what was opened, no folder
// below a data folder through a link), and within an operation as the operation keeps it, so that
// what it is was asked once for the operation.
Ordnerplatz sperrOrdner(const QString& ordner) { return Ordnerplatz(QDir::cleanPath(ordner) + QLatin1Char('/')); }

QString registerSchluessel(int ordnerFd, const QString& ordner, const QString& kennung)
{
    // The folder as the system resolves it is its device and node, asked once however many links
    // lead there. Both go into the key as they are, after a unit no path holds, so that no key
    // of a folder that cannot be asked (its path) is one of them.
    struct stat st {};
    if (ordnerFd < 0 || !OrdnerStand(ordnerFd, st))
        return sperrPfad(ordner, kennung);
    const quint64 knoten[2] = {quint64(st.st_dev), quint64(st.st_ino)};
    const QStringView roh(reinterpret_cast<const char16_t*>(knoten), qsizetype(2 * sizeof(quint64) / sizeof(char16_t)));
    QString schluessel;
    schluessel.reserve(1 + roh.size() + JournalSperrPraefix.size() + kennung.size());
    schluessel.append(QChar(u'\0')).append(roh).append(JournalSperrPraefix).append(kennung);
    return schluessel;
}

QString registerSchluessel(const QString& ordner, const QString& kennung)
{
    const Ordnerplatz o = sperrOrdner(ordner);
    return registerSchluessel(o.ordner(), ordner, kennung);
}

// Whether the open file `fd` is the one `name` in the folder `ordnerFd` leads to now (a link not
// followed).
bool nochImOrdner(int fd, int ordnerFd, const char* name)
{
    struct stat offen {}, benannt {};
    return ::fstat(fd, &offen) == 0 && ::fstatat(ordnerFd, name, &benannt, AT_SYMLINK_NOFOLLOW) == 0
        && offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino;
}

struct flock ganzeDatei(short art)
{
    struct flock l {};
    l.l_type = art;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0; // to the end, however long the file grows
    return l;
}

enum class Ergebnis { Gehalten, Besetzt, Fehler };

// Why the lock file at `pfad` cannot be opened or tested (errno `nr`), naming it: a link, a
// folder or other odd thing at its name, another user's file, a file system without locks.
QString sperrDateiGrund(int ordnerFd, const char* datei, const QString& pfad, int nr)
{
    const QString name = QDir::toNativeSeparators(pfad);
    struct stat st {};
    const bool da = ordnerFd >= 0 && ::fstatat(ordnerFd, datei, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (da && S_ISLNK(st.st_mode)) {
        char ziel[4096];
        const ssize_t n = ::readlinkat(ordnerFd, datei, ziel, sizeof ziel - 1);
        return QStringLiteral("An der Stelle der Sperrdatei %1 steht eine Verknüpfung (auf %2), keine Sperrdatei des "
                              "Programms.")
            .arg(name, QDir::toNativeSeparators(n > 0 ? QFile::decodeName(QByteArray(ziel, qsizetype(n))) : QString()));
    }
    if (da && S_ISDIR(st.st_mode))
        return QStringLiteral("An der Stelle der Sperrdatei %1 steht ein Ordner, keine Sperrdatei des Programms.").arg(name);
    if (da && !S_ISREG(st.st_mode))
        return QStringLiteral("An der Stelle der Sperrdatei %1 steht keine gewöhnliche Datei.").arg(name);
    if (nr == EACCES || nr == EPERM)
        return QStringLiteral("Die Sperrdatei %1 kann von Ihnen (Benutzer %2) nicht geöffnet werden; sie gehört dem "
                              "Benutzer %3, der sie nur für sich lesbar angelegt hat.")
            .arg(name, KontoName(), da ? BenutzerName(st.st_uid) : QStringLiteral("?"));
    if (nr == ENOLCK || nr == EINVAL || nr == EOPNOTSUPP)
        return QStringLiteral("Die Sperrdatei %1 kann nicht geprüft werden: das Dateisystem des Ordners kennt keine "
                              "Dateisperren.")
            .arg(name);
    return QStringLiteral("Die Sperrdatei %1 kann nicht geöffnet werden (Fehler %2).").arg(name).arg(nr);
}

// Makes the lock file `p` in the folder `ordnerFd` with its rights set before it has its name, so
// that a program killed at any moment never leaves a lock file at the name with its creator's
// umask, which another account could never open (and so never take the lock again). Where the
// file system cannot make a file without a name, it is made under its name and given its rights
// at once. -1 with errno EEXIST: a lock file is there.
int sperrDateiAnlegen(int ordnerFd, const char* p)
{
    const int ohneNamen = ::openat(ordnerFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (ohneNamen >= 0) {
        if (SperrDateiAngelegt)
            SperrDateiAngelegt();
        SperrDateiRechteSetzenIn(ohneNamen, ordnerFd);
        // The file without a name is linked to its name through its own descriptor's link, a
        // link to the file itself (no folder is looked up by it): an account without the right
        // to link any open file has no other way.
        char ueberProc[64];
        std::snprintf(ueberProc, sizeof ueberProc, "/proc/self/fd/%d", ohneNamen);
        if (::linkat(AT_FDCWD, ueberProc, ordnerFd, p, AT_SYMLINK_FOLLOW) == 0)
            return ohneNamen;
        const int nr = errno;
        ::close(ohneNamen);
        if (nr == EEXIST) {
            errno = EEXIST;
            return -1;
        }
        // No /proc, or a file system that links no unnamed file: made under its name below.
    }
    const int fd = ::openat(ordnerFd, p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (SperrDateiAngelegt)
            SperrDateiAngelegt();
        SperrDateiRechteSetzenIn(fd, ordnerFd);
    }
    return fd;
}

// Opens (or makes) the lock file `p` in the folder `ordnerFd` and locks it; `warten`: while
// another holds it. A file made here is made exclusively with its rights (sperrDateiAnlegen);
// one that is there is opened only when it is a plain file, never through a link. The file
// locked must still be the one its name leads to: one its holder removed before this program
// got its lock is no lock of anyone.
Ergebnis nehmen(int ordnerFd, const char* p, bool warten, int& fd, int& fehlerNr)
{
    QElapsedTimer uhr;
    uhr.start();
    for (;;) {
        fd = sperrDateiAnlegen(ordnerFd, p);
        if (fd < 0 && errno == EEXIST) {
            fd = ::openat(ordnerFd, p, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue; // removed by its holder just now
            struct stat st {};
            if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
                ::close(fd);
                fd = -1;
                errno = EISDIR;
            }
        }
        if (fd < 0) {
            fehlerNr = errno;
            return Ergebnis::Fehler;
        }
        if (!SystemsperreSetzen(fd, true)) {
            const int nr = errno;
            ::close(fd);
            fd = -1;
            if (nr != EAGAIN && nr != EACCES && nr != EINTR) {
                fehlerNr = nr;
                return Ergebnis::Fehler;
            }
            if (!warten)
                return Ergebnis::Besetzt;
            if (uhr.elapsed() > WarteGrenzeMs)
                return Ergebnis::Besetzt;
            QThread::msleep(5);
            continue;
        }
        if (nochImOrdner(fd, ordnerFd, p))
            return Ergebnis::Gehalten;
        ::close(fd);
        fd = -1;
    }
}

} // namespace

QString JournalSperrName(const QString& kennung) { return JournalSperrPraefix + kennung; }

QString JournalSperrKennung(const QString& name)
{
    if (!name.startsWith(JournalSperrPraefix, Qt::CaseInsensitive))
        return QString();
    const QString k = name.mid(JournalSperrPraefix.size());
    return k.contains(QLatin1Char('/')) ? QString() : k;
}

JournalSperre::JournalSperre(const QString& ordner, const QString& kennung, Art art)
{
    const Ordnerplatz o = sperrOrdner(ordner);
    if (!o) {
        m_fehler = OrdnerFehlerText(QDir::cleanPath(ordner), o.fehler() ? o.fehler() : ENOENT);
        return;
    }
    nehmenIn(o.ordner(), QDir::cleanPath(ordner), kennung, art);
}

JournalSperre::JournalSperre(const OffenerOrdner& ordner, const QString& kennung, Art art)
{
    if (!ordner) {
        m_fehler = ordner.fehler();
        return;
    }
    nehmenIn(ordner.fd(), ordner.pfad(), kennung, art);
}

JournalSperre::JournalSperre(int ordnerFd, const QString& ordner, const QString& kennung, Art art)
{
    nehmenIn(ordnerFd, ordner, kennung, art);
}

namespace {

// A run's own folder lies under this program's lock in the folder it is made in.
const bool laufOrdnerGesperrt = [] {
    setLaufOrdnerSperre([](int ordnerFd, const QString& ordner) -> std::shared_ptr<void> {
        auto s = std::make_shared<JournalSperre>(ordnerFd, ordner);
        return s->gehalten() ? std::shared_ptr<void>(std::move(s)) : nullptr;
    });
    return true;
}();

} // namespace

void JournalSperre::nehmenIn(int ordnerFd, const QString& ordner, const QString& kennung, Art art)
{
    const QString pfad = sperrPfad(ordner, kennung);
    const QByteArray name = DateinameBytes(JournalSperrName(kennung));
    const QString schluessel = registerSchluessel(ordnerFd, ordner, kennung);
    std::lock_guard<std::mutex> schutz(registerMutex());
    auto it = gehaltene().find(schluessel);
    if (it != gehaltene().end()) {
        // This program's own lock: shared by its nested changes, never taken over.
        if (art == Versuchen)
            return;
        ++it->anzahl;
        m_pfad = schluessel;
        return;
    }
    int fd = -1;
    int nr = 0;
    switch (nehmen(ordnerFd, name.constData(), art == Warten, fd, nr)) {
    case Ergebnis::Gehalten:
        gehaltene().insert(schluessel, Gehalten{fd, 1, ::fcntl(ordnerFd, F_DUPFD_CLOEXEC, 0), name});
        m_pfad = schluessel;
        return;
    case Ergebnis::Besetzt:
        if (art == Warten)
            m_fehler = QStringLiteral("Im Ordner %1 nimmt ein anderes Programm gerade eine unterbrochene Änderung "
                                      "zurück; bitte versuchen Sie es gleich noch einmal.")
                           .arg(QDir::toNativeSeparators(ordner));
        return;
    case Ergebnis::Fehler:
        if (nr == ENOLCK || nr == EINVAL || nr == EOPNOTSUPP)
            m_fehler = QStringLiteral("Im Ordner %1 kann keine Dateisperre gesetzt werden; ohne sie wird nichts "
                                      "geändert.")
                           .arg(QDir::toNativeSeparators(ordner));
        else if (struct stat st {}; ::fstatat(ordnerFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            m_fehler = sperrDateiGrund(ordnerFd, name.constData(), pfad, nr) + QStringLiteral(" Ohne sie wird nichts geändert.");
        else
            m_fehler = OrdnerFehlerText(ordner, nr);
        return;
    }
}

JournalSperre::~JournalSperre()
{
    if (m_pfad.isEmpty())
        return;
    std::lock_guard<std::mutex> schutz(registerMutex());
    auto it = gehaltene().find(m_pfad);
    if (it == gehaltene().end() || --it->anzahl > 0)
        return;
    // Removed while still held, so that nobody takes a lock on a file about to go; one who
    // opened it before finds, once it has the lock, that its name leads nowhere. Removed from
    // the folder it was taken in, whatever stands at that folder's name now.
    if (it->ordner >= 0 && nochImOrdner(it->fd, it->ordner, it->name.constData()))
        ::unlinkat(it->ordner, it->name.constData(), 0);
    if (it->ordner >= 0)
        ::close(it->ordner);
    ::close(it->fd);
    gehaltene().erase(it);
}

bool SystemsperreSetzen(int fd, bool schreiben)
{
    struct flock l = ganzeDatei(schreiben ? F_WRLCK : F_RDLCK);
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

bool NochUnterDemNamen(int fd, const QString& pfad)
{
    const Ordnerplatz p(pfad);
    return p && nochImOrdner(fd, p.ordner(), p.name());
}

JournalSperrZustand JournalSperreZustand(const QString& ordner, const QString& kennung)
{
    const QString pfad = sperrPfad(ordner, kennung);
    const Ordnerplatz platz = sperrOrdner(ordner);
    const int o = platz.ordner();
    const QByteArray name = DateinameBytes(JournalSperrName(kennung));
    {
        std::lock_guard<std::mutex> schutz(registerMutex());
        if (gehaltene().contains(registerSchluessel(o, ordner, kennung)))
            return {JournalSperrZustand::Gehalten, QString(), false};
    }
    const auto unpruefbar = [&](int nr) {
        return JournalSperrZustand{JournalSperrZustand::Unpruefbar, sperrDateiGrund(o, name.constData(), pfad, nr),
                                   nr == EACCES || nr == EPERM};
    };
    if (o < 0) {
        const int nr = platz.fehler() ? platz.fehler() : ENOENT;
        return nr == ENOENT ? JournalSperrZustand{} : unpruefbar(nr);
    }
    // Never through a link, never waiting on anything but a plain file.
    const int fd = ::openat(o, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int nr = errno;
        return nr == ENOENT ? JournalSperrZustand{} : unpruefbar(nr); // no lock file: no change of that program runs here
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unpruefbar(EISDIR);
    }
    struct flock l = ganzeDatei(F_WRLCK);
    const bool gefragt = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
    const int nr = errno;
    ::close(fd);
    if (!gefragt)
        return JournalSperrZustand{JournalSperrZustand::Unpruefbar, sperrDateiGrund(-1, name.constData(), pfad, nr),
                                   nr == EACCES || nr == EPERM};
    if (l.l_type != F_UNLCK)
        return {JournalSperrZustand::Gehalten, QString(), false};
    return {};
}

bool JournalSperreHierGehalten(const QString& ordner, const QString& kennung)
{
    std::lock_guard<std::mutex> schutz(registerMutex());
    return gehaltene().contains(registerSchluessel(ordner, kennung));
}

void JournalSperreAbwarten(const OffenerOrdner& ordner, const QString& kennung)
{
    if (kennung.isEmpty())
        return;
    [[maybe_unused]] const JournalSperre warten(ordner, kennung, JournalSperre::Warten);
}

void SperrDateiRechteSetzenIn(int fd, int ordnerFd)
{
    struct stat o {};
    mode_t modus = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (OrdnerStand(ordnerFd, o)) {
        if (o.st_mode & S_IWGRP) {
            modus |= S_IWGRP;
            // Refused where the creator is no member of the folder's group; the file keeps the
            // creator's group then.
            [[maybe_unused]] const int r = ::fchown(fd, uid_t(-1), o.st_gid);
        }
        if (o.st_mode & S_IWOTH)
            modus |= S_IWOTH;
    }
    ::fchmod(fd, modus);
}

void SperrDateiRechteSetzen(int fd, const QString& ordner)
{
    const Ordnerplatz p(QDir::cleanPath(ordner) + QLatin1Char('/'));
    if (p)
        SperrDateiRechteSetzenIn(fd, p.ordner());
    else
        ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
}

} // namespace velto
