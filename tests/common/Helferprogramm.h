#pragma once
// What a helper program started by a test says on its standard output, and how it waits for the
// test's signal (a file the test creates).
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <cstdio>

namespace velto::test {

// One line on the standard output, at once.
inline void sag(const QByteArray& zeile)
{
    std::printf("%s\n", zeile.constData());
    std::fflush(stdout);
}

// Waits until the file `datei` is there, at most a minute.
inline void warteAuf(const QString& datei)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!QFile::exists(datei) && uhr.elapsed() < 60000)
        QThread::msleep(2);
}

} // namespace velto::test
