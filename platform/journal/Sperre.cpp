#include "platform/journal/Sperre.h"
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
    QString datei; // the path the file was taken by, which removes it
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

QString registerSchluessel(const QString& ordner, const QString& kennung)
{
    // The folder as the system resolves it is its device and node, asked once however many links
    // lead there. Both go into the key as they are, after a unit no path holds, so that no key
    // of a folder that cannot be asked (its path) is one of them.
    struct stat st {};
    if (::stat(SystemPfad(ordner).constData(), &st) != 0)
        return sperrPfad(ordner, kennung);
    const quint64 knoten[2] = {quint64(st.st_dev), quint64(st.st_ino)};
    const QStringView roh(reinterpret_cast<const char16_t*>(knoten), qsizetype(2 * sizeof(quint64) / sizeof(char16_t)));
    QString schluessel;
    schluessel.reserve(1 + roh.size() + JournalSperrPraefix.size() + kennung.size());
    schluessel.append(QChar(u'\0')).append(roh).append(JournalSperrPraefix).append(kennung);
    return schluessel;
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
QString sperrDateiGrund(const QString& pfad, int nr)
{
    const QString name = QDir::toNativeSeparators(pfad);
    struct stat st {};
    const bool da = ::lstat(QFile::encodeName(pfad).constData(), &st) == 0;
    if (da && S_ISLNK(st.st_mode))
        return QStringLiteral("An der Stelle der Sperrdatei %1 steht eine Verknüpfung (auf %2), keine Sperrdatei des "
                              "Programms.")
            .arg(name, QDir::toNativeSeparators(QFile::symLinkTarget(pfad)));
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

// Makes the lock file `p` in `ordner` with its rights set before it has its name, so that a
// program killed at any moment never leaves a lock file at the name with its creator's umask,
// which another account could never open (and so never take the lock again). Where the file
// system cannot make a file without a name, it is made under its name and given its rights at
// once. -1 with errno EEXIST: a lock file is there.
int sperrDateiAnlegen(const QString& ordner, const char* p)
{
    const int ohneNamen = ::open(QFile::encodeName(QDir::cleanPath(ordner)).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (ohneNamen >= 0) {
        if (SperrDateiAngelegt)
            SperrDateiAngelegt();
        SperrDateiRechteSetzen(ohneNamen, ordner);
        char ueberProc[64];
        std::snprintf(ueberProc, sizeof ueberProc, "/proc/self/fd/%d", ohneNamen);
        if (::linkat(AT_FDCWD, ueberProc, AT_FDCWD, p, AT_SYMLINK_FOLLOW) == 0)
            return ohneNamen;
        const int nr = errno;
        ::close(ohneNamen);
        if (nr == EEXIST) {
            errno = EEXIST;
            return -1;
        }
        // No /proc, or a file system that links no unnamed file: made under its name below.
    }
    const int fd = ::open(p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (SperrDateiAngelegt)
            SperrDateiAngelegt();
        SperrDateiRechteSetzen(fd, ordner);
    }
    return fd;
}

// Opens (or makes) the lock file and locks it; `warten`: while another holds it. A file made
// here is made exclusively with its rights (sperrDateiAnlegen); one that is there is opened
// only when it is a plain file, never through a link. The file locked must still be the one
// its name leads to: one its holder removed before this program got its lock
// is no lock of anyone.
Ergebnis nehmen(const QString& ordner, const QString& pfad, bool warten, int& fd, int& fehlerNr)
{
    const SystemPfad p(pfad);
    QElapsedTimer uhr;
    uhr.start();
    for (;;) {
        fd = sperrDateiAnlegen(ordner, p.constData());
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(p.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
        if (NochUnterDemNamen(fd, pfad))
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
    const QString pfad = sperrPfad(ordner, kennung);
    const QString schluessel = registerSchluessel(ordner, kennung);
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
    switch (nehmen(ordner, pfad, art == Warten, fd, nr)) {
    case Ergebnis::Gehalten:
        gehaltene().insert(schluessel, Gehalten{fd, 1, pfad});
        m_pfad = schluessel;
        return;
    case Ergebnis::Besetzt:
        if (art == Warten)
            m_fehler = QStringLiteral("Im Ordner %1 nimmt ein anderes Programm gerade eine unterbrochene Änderung "
                                      "zurück; bitte versuchen Sie es gleich noch einmal.")
                           .arg(QDir::toNativeSeparators(QDir::cleanPath(ordner)));
        return;
    case Ergebnis::Fehler:
        if (nr == ENOLCK || nr == EINVAL || nr == EOPNOTSUPP)
            m_fehler = QStringLiteral("Im Ordner %1 kann keine Dateisperre gesetzt werden; ohne sie wird nichts "
                                      "geändert.")
                           .arg(QDir::toNativeSeparators(QDir::cleanPath(ordner)));
        else if (AustauschPfadDa(pfad))
            m_fehler = sperrDateiGrund(pfad, nr) + QStringLiteral(" Ohne sie wird nichts geändert.");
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
    // opened it before finds, once it has the lock, that its name leads nowhere.
    if (NochUnterDemNamen(it->fd, it->datei))
        ::unlink(SystemPfad(it->datei).constData());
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
    struct stat offen {}, benannt {};
    return ::fstat(fd, &offen) == 0 && ::lstat(SystemPfad(pfad).constData(), &benannt) == 0
        && offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino;
}

JournalSperrZustand JournalSperreZustand(const QString& ordner, const QString& kennung)
{
    const QString pfad = sperrPfad(ordner, kennung);
    {
        std::lock_guard<std::mutex> schutz(registerMutex());
        if (gehaltene().contains(registerSchluessel(ordner, kennung)))
            return {JournalSperrZustand::Gehalten, QString(), false};
    }
    const auto unpruefbar = [&pfad](int nr) {
        return JournalSperrZustand{JournalSperrZustand::Unpruefbar, sperrDateiGrund(pfad, nr), nr == EACCES || nr == EPERM};
    };
    // Never through a link, never waiting on anything but a plain file.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {}; // no lock file: no change of that program runs here
        return unpruefbar(errno);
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
        return unpruefbar(nr);
    if (l.l_type != F_UNLCK)
        return {JournalSperrZustand::Gehalten, QString(), false};
    return {};
}

bool JournalSperreHierGehalten(const QString& ordner, const QString& kennung)
{
    std::lock_guard<std::mutex> schutz(registerMutex());
    return gehaltene().contains(registerSchluessel(ordner, kennung));
}

void JournalSperreAbwarten(const QString& ordner, const QString& kennung)
{
    if (kennung.isEmpty())
        return;
    [[maybe_unused]] const JournalSperre warten(ordner, kennung, JournalSperre::Warten);
}

void SperrDateiRechteSetzen(int fd, const QString& ordner)
{
    struct stat o {};
    mode_t modus = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (::stat(SystemPfad(QDir::cleanPath(ordner)).constData(), &o) == 0) {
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

} // namespace velto
