#pragma once
// A case of the running test program in a process of its own (a DISABLED_ case among them), so
// that it finds nothing another case prepared (fonts, pictures, templates) and a case that
// hangs can be ended.
#include "common/Zeitgrenze.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>

namespace velto::test {

struct Prozessende {
    bool fertig = false; // ended within the time given (else it was killed)
    bool normal = false; // ended normally with exit code 0
};

// Runs the cases `filter` of this program with the environment and `mehr`; the lines it writes
// beside GoogleTest's own go to the output. A process that has not ended after `ms` (a backstop
// far beyond a case of some seconds, well before the suite's timeout) is killed.
inline Prozessende ImEigenenProzess(const QString& filter, const QProcessEnvironment& mehr = {},
                                    int ms = int(6 * kNotbremseMs))
{
    QProcess einer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : mehr.keys())
        env.insert(key, mehr.value(key));
    einer.setProcessEnvironment(env);
    einer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    einer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter,
                 QStringLiteral("--gtest_brief=1")});
    Prozessende ende;
    ende.fertig = einer.waitForFinished(ms);
    if (!ende.fertig) {
        einer.kill();
        einer.waitForFinished();
    }
    for (const QByteArray& zeile : einer.readAllStandardOutput().split('\n'))
        if (!zeile.isEmpty() && !zeile.startsWith('[') && !zeile.contains("gtest"))
            std::printf("%s\n", zeile.constData());
    std::fflush(stdout);
    ende.normal = ende.fertig && einer.exitStatus() == QProcess::NormalExit && einer.exitCode() == 0;
    return ende;
}

} // namespace velto::test
