#pragma once
// What the tests put at a file's name that is no plain file: a named pipe (whose open waits for
// a writer for ever), a link to /dev/zero (which a read never finishes), a folder and a socket;
// and the words every refusal of one names it by.
#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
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

// Puts `a` at `pfad` in place of what stood there.
inline bool KeineDateiLegen(const QString& pfad, KeineDatei a)
{
    const QByteArray p = QFile::encodeName(pfad);
    ::unlink(p.constData());
    switch (a) {
    case KeineDatei::Pipe: return ::mkfifo(p.constData(), 0644) == 0;
    case KeineDatei::NullGeraet: return QFile::link(QStringLiteral("/dev/zero"), pfad);
    case KeineDatei::Ordner: return QDir().mkdir(pfad);
    case KeineDatei::Socket: {
        // A socket's file stays when the socket is closed.
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        if (size_t(p.size()) >= sizeof adresse.sun_path)
            return false;
        std::memcpy(adresse.sun_path, p.constData(), size_t(p.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
        if (s >= 0)
            ::close(s);
        return ok;
    }
    }
    return false;
}

} // namespace velto::test
