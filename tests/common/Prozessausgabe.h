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

} // namespace velto::test
