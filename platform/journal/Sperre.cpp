#include "platform/journal/Sperre.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// How long a program waits for the lock of its own changes while another one takes one of
// them back.
constexpr int WarteGrenzeMs = 60000;

struct Gehalten {
    int fd = -1;
    int anzahl = 0;
};

// The locks this program holds, by the path of their file.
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

// Opens (or makes) the lock file and locks it; `warten`: while another holds it. The file
// locked must still be the one its name leads to: one its holder removed before this program
// got its lock is no lock of anyone.
Ergebnis nehmen(const QString& pfad, bool warten, int& fd, int& fehlerNr)
{
    const QByteArray p = QFile::encodeName(pfad);
    QElapsedTimer uhr;
    uhr.start();
    for (;;) {
        fd = ::open(p.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    std::lock_guard<std::mutex> schutz(registerMutex());
    auto it = gehaltene().find(pfad);
    if (it != gehaltene().end()) {
        // This program's own lock: shared by its nested changes, never taken over.
        if (art == Versuchen)
            return;
        ++it->anzahl;
        m_pfad = pfad;
        return;
    }
    int fd = -1;
    int nr = 0;
    switch (nehmen(pfad, art == Warten, fd, nr)) {
    case Ergebnis::Gehalten:
        gehaltene().insert(pfad, Gehalten{fd, 1});
        m_pfad = pfad;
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
    if (NochUnterDemNamen(it->fd, m_pfad))
        ::unlink(QFile::encodeName(m_pfad).constData());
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
    return ::fstat(fd, &offen) == 0 && ::lstat(QFile::encodeName(pfad).constData(), &benannt) == 0
        && offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino;
}

bool JournalSperreGehalten(const QString& ordner, const QString& kennung)
{
    const QString pfad = sperrPfad(ordner, kennung);
    {
        std::lock_guard<std::mutex> schutz(registerMutex());
        if (gehaltene().contains(pfad))
            return true;
    }
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // no lock file: no change of that program runs here
    struct flock l = ganzeDatei(F_WRLCK);
    const bool gefragt = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
    ::close(fd);
    return !gefragt || l.l_type != F_UNLCK;
}

} // namespace velto
