#include "platform/journal/DateiLesen.h"

#include <QFile>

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

void setzen(int* err, QString* grund, int e, const QString& text)
{
    if (err)
        *err = e;
    if (grund)
        *grund = text;
}

} // namespace

int GewoehnlicheDateiOeffnen(const QString& pfad, int flags, int* err, QString* grund)
{
    const QByteArray name = QFile::encodeName(pfad);
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        // A pipe without a reader refuses a write-only open, a socket every open: what stands
        // there is named rather than the system's word for it.
        struct stat st {};
        if (e != ENOENT && ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, keineDatei(st.st_mode));
        else
            setzen(err, grund, e, QString::fromLocal8Bit(std::strerror(e)));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        setzen(err, grund, e, QString::fromLocal8Bit(std::strerror(e)));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        setzen(err, grund, S_ISDIR(st.st_mode) ? EISDIR : 0, keineDatei(st.st_mode));
        return -1;
    }
    // A plain file never waits; the descriptor is handed on as an ordinary one.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    setzen(err, grund, 0, QString());
    return fd;
}

GeleseneDatei GewoehnlicheDateiLesen(const QString& pfad, qint64 hoechstens)
{
    GeleseneDatei r;
    struct stat vorab {};
    if (::lstat(QFile::encodeName(pfad).constData(), &vorab) != 0 && errno == ENOENT)
        return r; // nothing there, not even a link
    int err = 0;
    QString grund;
    const int fd = GewoehnlicheDateiOeffnen(pfad, O_RDONLY, &err, &grund);
    if (fd < 0) {
        // A link that leads nowhere stands there all the same: it cannot be read.
        const bool art = err == 0 || err == EISDIR;
        r.zustand = art ? GeleseneDatei::KeineDatei : GeleseneDatei::Fehler;
        r.systemFehler = art ? 0 : err;
        r.grund = grund;
        return r;
    }
    struct stat st {};
    const qint64 groesse = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    if (groesse > hoechstens) {
        ::close(fd);
        r.zustand = GeleseneDatei::ZuGross;
        r.grund = zuGross(hoechstens);
        return r;
    }
    // A file that grows meanwhile is read to one byte past the bound, which refuses it.
    QByteArray inhalt(qsizetype(std::min(groesse, hoechstens) + 1), Qt::Uninitialized);
    qint64 gelesen = 0;
    for (;;) {
        if (gelesen == inhalt.size()) {
            if (gelesen > hoechstens)
                break;
            inhalt.resize(qsizetype(std::min(hoechstens + 1, std::max<qint64>(2 * gelesen, 4096))));
        }
        const ssize_t n = ::read(fd, inhalt.data() + gelesen, size_t(inhalt.size() - gelesen));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            r.zustand = GeleseneDatei::Fehler;
            r.systemFehler = e;
            r.grund = QString::fromLocal8Bit(std::strerror(e));
            return r;
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    ::close(fd);
    if (gelesen > hoechstens) {
        r.zustand = GeleseneDatei::ZuGross;
        r.grund = zuGross(hoechstens);
        return r;
    }
    inhalt.resize(qsizetype(gelesen));
    r.zustand = GeleseneDatei::Gelesen;
    r.inhalt = std::move(inhalt);
    return r;
}

} // namespace velto
