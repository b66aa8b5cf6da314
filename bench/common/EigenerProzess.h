#pragma once
// A case of a benchmark measured in a process of its own, as a program does it once: fonts,
// pictures and templates another case loaded are not there. The benchmark program starts itself
// with the case in an environment variable; that process runs the case, writes its figures on
// one line ("<ms> <label>") and ends. The measuring process takes the milliseconds (processor
// time the case gives, of the whole process) as the iteration's time.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>

namespace velto::bench {

// Processor time of the whole process in milliseconds (Qt may lay out, load fonts and decode
// pictures on threads of its own).
inline double prozessRechenzeitMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// In the process of the case: its figures for the measuring one.
inline void fallMelden(double ms, const QString& label)
{
    std::printf("%.3f %s\n", ms, qPrintable(label));
    std::fflush(stdout);
}

struct FallErgebnis {
    bool ok = false;
    double ms = 0;
    QString label;
};

// Runs the case `fall` in a process of its own (this program, `variable` set to it).
inline FallErgebnis imEigenenProzess(const char* variable, const QString& fall)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), fall);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {});
    FallErgebnis e;
    if (!p.waitForFinished(600'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return e;
    const QString zeile = QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    e.ms = zeile.section(QLatin1Char(' '), 0, 0).toDouble(&e.ok);
    e.label = zeile.section(QLatin1Char(' '), 1);
    return e;
}

// A benchmark of one case: each iteration runs it in a process of its own; the label is the
// outcome the case gave.
inline void fallBench(benchmark::State& state, const char* variable, const QString& fall)
{
    QString label;
    for (auto _ : state) {
        const FallErgebnis e = imEigenenProzess(variable, fall);
        if (!e.ok) {
            state.SkipWithError("the case's process failed");
            return;
        }
        label = e.label;
        state.SetIterationTime(e.ms / 1000);
    }
    state.SetLabel(label.toStdString());
}

// A benchmark's name: `art` followed by the case's description, each character that is no
// letter or digit (but "," and ".") as "_".
inline std::string benchName(const char* art, const char* was)
{
    std::string n = art;
    for (const char* c = was; *c; ++c)
        n += (std::isalnum(static_cast<unsigned char>(*c)) || *c == ',' || *c == '.') ? *c : '_';
    return n;
}

// The main of a benchmark program whose cases run in processes of their own: with `variable`
// set it runs that case (`fall`) alone, else it registers its benchmarks (`anmelden`) and runs
// them.
template <class Fall, class Anmelden>
int benchMain(int argc, char** argv, const char* variable, Fall fall, Anmelden anmelden)
{
    if (const QString f = qEnvironmentVariable(variable); !f.isEmpty())
        return fall(f);
    QCoreApplication app(argc, argv);
    anmelden();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velto::bench
