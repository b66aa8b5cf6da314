#include "platform/journal/DateiLesen.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/journal/Verknuepfung.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

// What stands at a name that is not a plain file, in the user's words.
QString art(mode_t m)
{
    if (S_ISDIR(m))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(m))
        return QStringLiteral("eine benannte Pipe");
    if (S_ISCHR(m) || S_ISBLK(m))
        return QStringLiteral("ein Gerät");
    if (S_ISSOCK(m))
        return QStringLiteral("ein Socket");
    return QStringLiteral("etwas anderes");
}

QString keineDatei(mode_t m)
{
    return QStringLiteral("keine gewöhnliche Datei, sondern %1").arg(art(m));
}

QString zuGross(qint64 hoechstens)
{
    return QStringLiteral("größer als %1 Bytes").arg(hoechstens);
}

QString insLeere(const char* name)
{
    char ziel[4096];
    const ssize_t n = ::readlink(name, ziel, sizeof ziel - 1);
    const QString wohin = n > 0 ? QFile::decodeName(QByteArray(ziel, qsizetype(n))) : QString();
    return wohin.isEmpty() ? QStringLiteral("eine Verknüpfung, die ins Leere führt")
                           : QStringLiteral("eine Verknüpfung auf %1, die ins Leere führt").arg(wohin);
}

// Why an open or read of `name` failed with `e`: a link that leads nowhere named as one, else
// the system's failure in the program's words.
QString fehlerGrund(const char* name, int e)
{
    struct stat st {};
    if (e == ENOENT && ::lstat(name, &st) == 0 && S_ISLNK(st.st_mode))
        return insLeere(name);
    return SystemFehlerGrund(e);
}

QString linkHinaus(const QString& pfad, const QString& ziel)
{
    return QStringLiteral("eine Verknüpfung auf %1 außerhalb ihres Ordners %2").arg(ziel, QFileInfo(pfad).absolutePath());
}

void setzen(int* err, QString* grund, int e, const QString& text)
{
    if (err)
        *err = e;
    if (grund)
        *grund = text;
}

} // namespace

QString SystemFehlerGrund(int e)
{
    switch (e) {
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Sie haben keine Berechtigung dazu");
    case EISDIR:
        return keineDatei(S_IFDIR);
    case ENOTDIR:
        return QStringLiteral("wo ein Ordner stehen soll, steht eine Datei");
    case ELOOP:
        return QStringLiteral("eine Verknüpfung, die im Kreis führt");
    case ENAMETOOLONG:
        return QStringLiteral("ihr Name ist zu lang");
    case EIO:
        return QStringLiteral("der Datenträger meldet einen Lese- oder Schreibfehler");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("es sind zu viele Dateien geöffnet");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("auf dem Datenträger ist nicht genug Platz frei");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("ein Gerät, das nicht bereit ist");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("sie wird gerade von einem anderen Programm benutzt");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("sie ist zu groß");
    case ENOMEM:
        return QStringLiteral("der Arbeitsspeicher reicht nicht aus");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("die Netzwerkfreigabe, auf der sie liegt, ist nicht mehr erreichbar");
#endif
    default:
        return QStringLiteral("das System meldet Fehler Nr. %1").arg(e);
    }
}

int GewoehnlicheDateiOeffnen(const QString& pfad, int flags, int* err, QString* grund, struct ::stat* stand)
{
    const SystemPfad name(pfad);
    const auto oeffnen = [&name](int f) {
        int r;
        do {
            r = ::open(name.constData(), f | O_NONBLOCK | O_CLOEXEC, 0666);
        } while (r < 0 && errno == EINTR);
        return r;
    };
    // A file this open creates gets the rights of the files beside it (NeueDateiRechteGeben): it
    // is told from one that was there by creating it exclusively. The file that is there (the
    // usual case: a data file opened for writing) is opened first, with one call.
    int fd = -1;
    bool angelegt = false;
    if ((flags & O_CREAT) && !(flags & O_EXCL)) {
        for (int versuch = 0; versuch < 2; ++versuch) {
            fd = oeffnen(flags & ~O_CREAT);
            if (fd >= 0 || errno != ENOENT)
                break;
            fd = oeffnen(flags | O_EXCL);
            if (fd >= 0) {
                angelegt = true;
                break;
            }
            if (errno != EEXIST)
                break;
            // Made in between, or a link that leads nowhere: looked at once more.
        }
        // A link that leads nowhere: the file is made where it points.
        if (fd < 0 && errno == EEXIST)
            fd = oeffnen(flags);
    } else {
        fd = oeffnen(flags);
    }
    if (fd < 0) {
        const int e = errno;
        // A pipe without a reader refuses a write-only open, a socket every open: what stands
        // there is named rather than the system's word for it.
        struct stat st {};
        if (e != ENOENT && ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, keineDatei(st.st_mode));
        else
            setzen(err, grund, e, fehlerGrund(name.constData(), e));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        setzen(err, grund, e, SystemFehlerGrund(e));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, keineDatei(st.st_mode));
        return -1;
    }
    if (angelegt)
        NeueDateiRechteGeben(fd, pfad);
    // A plain file never waits; the descriptor is handed on as an ordinary one. Its status flags
    // are those it was opened with (F_SETFL changes only those of them it may), so they are set
    // without asking for them first: one call for every file a card or a save opens.
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (stand)
        *stand = st;
    setzen(err, grund, 0, QString());
    return fd;
}

QString KeineDateiGrund(const QString& pfad)
{
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return keineDatei(st.st_mode);
}

QString DatenDateiGrund(const QString& pfad, qint64 hoechstens, LinkHinaus link)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(pfad);
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    // What it leads to first: a link to a device is named as a device.
    const bool verknuepfung = S_ISLNK(st.st_mode);
    if (verknuepfung && ::stat(name.constData(), &st) != 0)
        return fehlerGrund(name.constData(), errno);
    if (!S_ISREG(st.st_mode))
        return keineDatei(st.st_mode);
    if (verknuepfung && link == LinkHinaus::Ablehnen)
        if (const QString ziel = LinkZielAusserhalb(pfad); !ziel.isEmpty())
            return linkHinaus(pfad, ziel);
    if (qint64(st.st_size) > hoechstens)
        return zuGross(hoechstens);
    return QString();
}

bool GewoehnlicheDateiZumLesen(QFile& datei, const QString& pfad, QString* grund, LinkHinaus link, QIODevice::OpenMode modus)
{
    const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, nullptr, grund);
    if (fd < 0)
        return false;
    if (link == LinkHinaus::Ablehnen) {
        if (const QString ziel = LinkZielAusserhalb(pfad); !ziel.isEmpty()) {
            ::close(fd);
            if (grund)
                *grund = linkHinaus(pfad, ziel);
            return false;
        }
    }
    if (!datei.open(fd, modus | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (grund)
            *grund = SystemFehlerGrund(EIO);
        return false;
    }
    return true;
}

QString NichtGenommenZeile(const QString& name, const QString& grund) { return name + QStringLiteral(": ") + grund; }

QString LeseGrund(const GeleseneDatei& d)
{
    if (d.gelesen())
        return QString();
    return d.zustand == GeleseneDatei::Fehlt ? SystemFehlerGrund(ENOENT) : d.grund;
}

QString NichtLesbarGrund(const QString& pfad)
{
    QString grund;
    const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, nullptr, &grund);
    if (fd < 0)
        return grund;
    ::close(fd);
    return QString();
}

StueckweiseDatei::StueckweiseDatei(const QString& pfad, qint64 hoechstens, LinkHinaus link)
    : m_hoechstens(hoechstens)
{
    struct stat vorab {};
    if (::lstat(SystemPfad(pfad).constData(), &vorab) != 0 && errno == ENOENT)
        return; // nothing there, not even a link
    int err = 0;
    const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, &err, &m_grund);
    if (fd < 0) {
        // A link that leads nowhere stands there all the same: it cannot be read.
        const bool art = err == 0 || err == EISDIR;
        m_zustand = art ? GeleseneDatei::KeineDatei : GeleseneDatei::Fehler;
        m_systemFehler = art ? 0 : err;
        return;
    }
    if (link == LinkHinaus::Ablehnen && S_ISLNK(vorab.st_mode)) {
        if (const QString ziel = LinkZielAusserhalb(pfad); !ziel.isEmpty()) {
            ::close(fd);
            m_zustand = GeleseneDatei::KeineDatei;
            m_grund = linkHinaus(pfad, ziel);
            return;
        }
    }
    struct stat st {};
    m_groesse = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    if (m_groesse > hoechstens) {
        ::close(fd);
        m_zustand = GeleseneDatei::ZuGross;
        m_grund = zuGross(hoechstens);
        return;
    }
    m_fd = fd;
    m_zustand = GeleseneDatei::Gelesen;
}

StueckweiseDatei::~StueckweiseDatei()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype StueckweiseDatei::lesen(char* nach, qsizetype max)
{
    if (m_zustand != GeleseneDatei::Gelesen || m_fd < 0 || max <= 0)
        return 0;
    // A file that grows meanwhile is read to one byte past the bound, which refuses it.
    const qsizetype hier = qsizetype(std::min<qint64>(max, m_hoechstens + 1 - m_gelesen));
    for (;;) {
        const ssize_t n = ::read(m_fd, nach, size_t(hier));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_systemFehler = errno;
            m_zustand = GeleseneDatei::Fehler;
            m_grund = SystemFehlerGrund(m_systemFehler);
            return 0;
        }
        m_gelesen += n;
        if (m_gelesen > m_hoechstens) {
            m_zustand = GeleseneDatei::ZuGross;
            m_grund = zuGross(m_hoechstens);
            return 0;
        }
        return qsizetype(n);
    }
}

GeleseneDatei GewoehnlicheDateiLesen(const QString& pfad, qint64 hoechstens, LinkHinaus link)
{
    GeleseneDatei r;
    StueckweiseDatei datei(pfad, hoechstens, link);
    if (datei.zustand() == GeleseneDatei::Gelesen) {
        // Room for the size the file said and one byte more: a file that grew is read on.
        QByteArray inhalt(qsizetype(std::min(datei.groesse(), hoechstens) + 1), Qt::Uninitialized);
        qint64 gelesen = 0;
        for (;;) {
            if (gelesen == inhalt.size())
                inhalt.resize(qsizetype(std::min(hoechstens + 1, std::max<qint64>(2 * gelesen, 4096))));
            const qsizetype n = datei.lesen(inhalt.data() + gelesen, inhalt.size() - gelesen);
            if (n == 0)
                break;
            gelesen += n;
        }
        if (datei.zustand() == GeleseneDatei::Gelesen) {
            inhalt.resize(qsizetype(gelesen));
            r.inhalt = std::move(inhalt);
        }
    }
    r.zustand = datei.zustand();
    r.grund = datei.grund();
    r.systemFehler = datei.systemFehler();
    return r;
}

} // namespace velto
