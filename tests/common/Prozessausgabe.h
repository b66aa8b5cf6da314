#pragma once
// What a helper program started by a test writes on its standard output.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace velto::test {

// Reads the output until it holds `bis` (at most a minute, or until the program ends): all
// that was read, with whatever came after `bis` in the same piece.
inline QByteArray AusgabeBis(QProcess& p, const QByteArray& bis)
{
    QByteArray aus;
    while (!aus.contains(bis) && p.state() == QProcess::Running && p.waitForReadyRead(60000))
        aus += p.readAllStandardOutput();
    return aus + p.readAllStandardOutput();
}

// The fields of /proc/<pid>/stat from the third (the state) on, after the name in brackets;
// empty when the process is gone.
inline QList<QByteArray> ProzessZustand(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray z = stat.readAll();
    const qsizetype klammer = z.lastIndexOf(')');
    return klammer > 0 ? z.mid(klammer + 2).split(' ') : QList<QByteArray>();
}

// Whether the process `pid` is stopped (by SIGSTOP), as /proc says.
inline bool Angehalten(qint64 pid) { return ProzessZustand(pid).value(0) == "T"; }

// The id of a process that has ended (its number free for the system to give again); 0 when
// none could be started.
inline qint64 BeendeterProzess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted())
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// The pattern of a QTemporaryDir for programs that race each other over one folder: on a
// memory file system where there is one, as such tests are about what the programs do to each
// other's files, not about the disk.
inline QString SpeicherOrdnerMuster(const QString& name)
{
    const QString shm = QStringLiteral("/dev/shm");
    return (QFileInfo(shm).isWritable() ? shm : QDir::tempPath()) + QLatin1Char('/') + name
        + QStringLiteral("-XXXXXX");
}

// Creates the empty file `pfad` (a signal file for a helper program); false when it could not.
inline bool LeereDateiAnlegen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly);
}

// Writes `inhalt` into `pfad`, its folders made; false when it could not.
inline bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
}

// Whether `b` is a second descriptor of the open `a` (a dup, not an open of its own): a place
// set on one is the other's.
inline bool DieselbeOeffnung(int a, int b)
{
    const off_t vorher = ::lseek(a, 0, SEEK_CUR);
    ::lseek(a, 3, SEEK_SET);
    const bool ja = ::lseek(b, 0, SEEK_CUR) == 3;
    ::lseek(a, vorher, SEEK_SET);
    return ja;
}

} // namespace velto::test
