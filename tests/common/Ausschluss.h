#pragma once
// How many programs are inside a data set's write lock at once, counted from outside the
// program's own locking. A program that holds the lock enters: it puts a file named by its
// process number into a count folder shared by all, then looks there for the files of other
// processes that still run; each one it finds is a moment with two holders, noted as a line of
// the folder's file "ueberschneidungen". It leaves by removing its file before it gives the lock
// back. A holder killed inside leaves its file behind, but a process that is gone or ending is
// no holder: the system frees a killed program's locks only once it is ending.
//
// The count folder must be writable by every account whose programs take part.
#include "common/Prozessausgabe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

// Whether the process `pid` runs and is not ending (a zombie, or one the system is tearing down
// after a kill).
inline bool ProzessLebt(qint64 pid)
{
    // From field 3 (the state) on; field 9 holds the flags.
    const QList<QByteArray> felder = ProzessZustand(pid);
    const QByteArray zustand = felder.value(0);
    constexpr qulonglong WirdBeendet = 0x4; // PF_EXITING
    return !zustand.isEmpty() && zustand != "Z" && zustand != "X" && !(felder.value(6).toULongLong() & WirdBeendet);
}

class Ausschluss {
public:
    // Enters the count folder `ordner` (the caller holds the write lock now).
    explicit Ausschluss(const QString& ordner)
        : m_datei(QDir(ordner).filePath(QString::number(::getpid())))
    {
        const int fd = ::open(QFile::encodeName(m_datei).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        QStringList andere;
        for (const QString& n : QDir(ordner).entryList(QDir::Files)) {
            bool zahl = false;
            const qint64 pid = n.toLongLong(&zahl);
            if (zahl && pid != ::getpid() && ProzessLebt(pid))
                andere << n;
        }
        m_andere = int(andere.size());
        if (andere.isEmpty())
            return;
        const QByteArray zeile = QByteArray::number(::getpid()) + " fand " + andere.join(QLatin1Char(' ')).toUtf8() + '\n';
        const int log = ::open(QFile::encodeName(QDir(ordner).filePath(QStringLiteral("ueberschneidungen"))).constData(),
                               O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (log >= 0) {
            ::fchmod(log, 0666); // every account notes there, whatever the umask of the first
            [[maybe_unused]] const ssize_t n = ::write(log, zeile.constData(), size_t(zeile.size()));
            ::close(log);
        }
    }
    // Leaves it (before the caller gives the lock back).
    ~Ausschluss() { ::unlink(QFile::encodeName(m_datei).constData()); }
    Ausschluss(const Ausschluss&) = delete;
    Ausschluss& operator=(const Ausschluss&) = delete;

    // How many other programs were inside as this one entered.
    int andere() const { return m_andere; }

private:
    QString m_datei;
    int m_andere = 0;
};

// The moments with two holders noted in the count folder `ordner`, one line each.
inline QStringList Ueberschneidungen(const QString& ordner)
{
    QFile f(QDir(ordner).filePath(QStringLiteral("ueberschneidungen")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace velto::test
