#pragma once
// What the tests put at a file's name that is no plain file: a named pipe (whose open waits for
// a writer for ever), a link to /dev/zero (which a read never finishes), a folder and a socket;
// and the words every refusal of one names it by.
#include "common/KurzerOrdner.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velto::test {

enum class KeineDatei { Pipe, NullGeraet, Ordner, Socket };

inline const char* KeineDateiName(KeineDatei a)
{
    switch (a) {
    case KeineDatei::Pipe: return "a named pipe";
    case KeineDatei::NullGeraet: return "a link to /dev/zero";
    case KeineDatei::Ordner: return "a folder";
    case KeineDatei::Socket: return "a socket";
    }
    return "";
}

// What a refusal says of what stands there.
inline QString KeineDateiWort(KeineDatei a)
{
    switch (a) {
    case KeineDatei::Pipe: return QString::fromUtf8("keine gewöhnliche Datei, sondern eine benannte Pipe");
    case KeineDatei::NullGeraet: return QString::fromUtf8("keine gewöhnliche Datei, sondern ein Gerät");
    case KeineDatei::Ordner: return QString::fromUtf8("keine gewöhnliche Datei, sondern ein Ordner");
    case KeineDatei::Socket: return QString::fromUtf8("keine gewöhnliche Datei, sondern ein Socket");
    }
    return {};
}

// Binds a socket to `p` (its file stays when the socket is closed). A socket's address holds no
// more than 107 bytes, and a test's folder may lie deeper than that (a long TMPDIR): the socket
// is then bound in the folder through the descriptor's short name under /proc/self/fd, or made
// in a short folder of its own and moved into place.
inline bool SocketLegen(const QByteArray& p)
{
    const auto binden = [](const QByteArray& adresse) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (size_t(adresse.size()) >= sizeof a.sun_path)
            return false;
        std::memcpy(a.sun_path, adresse.constData(), size_t(adresse.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (s >= 0)
            ::close(s);
        return ok;
    };
    if (binden(p))
        return true;
    const qsizetype schnitt = p.lastIndexOf('/');
    const QByteArray ordner = schnitt > 0 ? p.left(schnitt) : QByteArray(schnitt == 0 ? "/" : ".");
    const QByteArray name = p.mid(schnitt + 1);
    if (const int fd = ::open(ordner.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        const bool ok = binden("/proc/self/fd/" + QByteArray::number(fd) + '/' + name);
        ::close(fd);
        if (ok)
            return true;
    }
    const KurzerOrdner kurz;
    const QByteArray dort = QFile::encodeName(kurz.filePath(QStringLiteral("s")));
    return kurz.isValid() && binden(dort) && ::rename(dort.constData(), p.constData()) == 0;
}

// Puts `a` at `pfad` in place of what stood there.
inline bool KeineDateiLegen(const QString& pfad, KeineDatei a)
{
    const QByteArray p = QFile::encodeName(pfad);
    ::unlink(p.constData());
    switch (a) {
    case KeineDatei::Pipe: return ::mkfifo(p.constData(), 0644) == 0;
    case KeineDatei::NullGeraet: return QFile::link(QStringLiteral("/dev/zero"), pfad);
    case KeineDatei::Ordner: return QDir().mkdir(pfad);
    case KeineDatei::Socket: return SocketLegen(p);
    }
    return false;
}

} // namespace velto::test
