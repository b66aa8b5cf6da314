#pragma once
// What a helper program started by a test writes on its standard output.
#include <QByteArray>
#include <QProcess>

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

} // namespace velto::test
