// A class of 30 report-card-like documents (grade table, header and footer, justified
// remarks, text fields; two pages each) read from RTF and written as PDF in one process, and
// beside it LibreOffice headless converting the same files, where it is installed.
//
// BM_DreissigKartenAlsPdf is ours alone. BM_VergleichMitLibreOffice measures, in each of
// several rounds: ours for the 30 files, LibreOffice for one file (its start-up and one card)
// and for the 30 files in one call. The rounds interleave both sides, so that a change in
// the machine's load meets both alike, and each step starts after the files of the step
// before are on disk; every figure is the median over the rounds (the
// best rounds of both sides in the *_best counters). Its counters:
//   ours_ms, lo_ms, lo_one_ms        wall time of the three
//   ours_first_ms                    ours in the first round, with what the process
//                                    prepares once
//   lo_card_ms                       LibreOffice per card after its start-up: (lo - lo_one) / 29
//                                    within a round
//   ours_cpu_ms, lo_cpu_ms, lo_one_cpu_ms, lo_card_cpu_ms   the same in CPU time (the
//                                    machine may be shared and loaded)
//   faster_total                     LibreOffice's 30 over ours
//   faster_per_card                  LibreOffice per card after its start-up over ours per
//                                    card
//   faster_total_cpu, faster_per_card_cpu   the same in CPU time
//   faster_total_best, faster_per_card_best the same from the best round of each side
//   lo_card_best_ms                  LibreOffice per card from its best 30-card and best
//                                    one-card runs; left out when those differ by nothing
//   rounds                           the number of rounds
// and where the program stands against its goal: each card made at least 15 times as fast as
// LibreOffice makes one (after its start-up):
//   goal                             15
//   short_per_card, short_per_card_cpu, short_total, short_total_cpu
//                                    how many times faster ours must still become for the
//                                    factor of the same name to reach the goal (1 or less:
//                                    reached), in wall and in CPU time, per card and for the 30
//   goal_reached                     1 when both per-card factors reach the goal, else 0
// The label says the same in words. Without LibreOffice (no soffice on the PATH) the
// comparison is left out, with a note.
//
// Run it (LibreOffice's Writer must be installed, e.g. Debian's libreoffice-writer-nogui; it is
// a peer to compare with, nothing of the program uses it):
//   bash tools/build.sh -DVELTO_BENCH=ON && build/bench/bench_richtext_karten
#include "bench/common/BenchAnwendung.h"
#include "bench/richtext/Beispielkarte.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/Units.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace velto::richtext;

namespace {

constexpr int Karten = 30;
// The goal: a card at least this many times as fast as LibreOffice makes one.
constexpr double Ziel = 15;

void ensureApplication()
{
    static QGuiApplication* app = [] {
        auto* a = &velto::bench::benchAnwendung<QGuiApplication>("bench_richtext_karten");
        setUpFonts();
        return a;
    }();
    (void)app;
}

// One card of the class (Beispielkarte.h).
QByteArray karte(int nummer)
{
    Document doc;
    velto::bench::karteFuellen(doc, nummer);
    return rtfOf(doc);
}

struct Klasse {
    QTemporaryDir dir;
    QStringList dateien;

    Klasse()
    {
        ensureApplication();
        QDir().mkpath(dir.filePath(QStringLiteral("velto")));
        QDir().mkpath(dir.filePath(QStringLiteral("lo")));
        for (int i = 1; i <= Karten; ++i) {
            const QString datei = dir.filePath(QStringLiteral("karte%1.rtf").arg(i, 2, 10, QLatin1Char('0')));
            QFile f(datei);
            if (f.open(QIODevice::WriteOnly))
                f.write(karte(i));
            dateien << datei;
        }
    }
};

double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Ours: every file read (with its page geometry) and written as PDF. Returns false on a failure.
bool unsere(const Klasse& k)
{
    for (const QString& datei : k.dateien) {
        Document d;
        if (!DateiLaden(d, datei, FormatRtf, -1, PageGeometry::Stored))
            return false;
        const QString pdf = k.dir.filePath(QStringLiteral("velto/") + QFileInfo(datei).completeBaseName()
                                           + QStringLiteral(".pdf"));
        if (!speicherePdf(d, pdf))
            return false;
    }
    return true;
}

QString soffice()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

// LibreOffice converting files in one call, with its own profile in the temporary folder.
bool libreOffice(const QString& programm, const Klasse& k, const QStringList& dateien)
{
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + k.dir.filePath(QStringLiteral("profil")),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"),
                     QStringLiteral("--outdir"),
                     k.dir.filePath(QStringLiteral("lo"))};
    args += dateien;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_DreissigKartenAlsPdf(benchmark::State& state)
{
    Klasse k;
    for (auto _ : state) {
        if (!unsere(k)) {
            state.SkipWithError("a card could not be read or written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Karten);
}
BENCHMARK(BM_DreissigKartenAlsPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double best(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

constexpr int Runden = 7;

void BM_VergleichMitLibreOffice(benchmark::State& state)
{
    const QString programm = soffice();
    Klasse k;
    // The profile is created on the first start; that start is not measured.
    if (!libreOffice(programm, k, k.dateien.mid(0, 1))) {
        state.SkipWithError("LibreOffice could not convert a card: comparison skipped");
        return;
    }
    // Wall and CPU time of each measured step, one entry per round.
    struct Zeiten {
        std::vector<double> wall, cpu;
    };
    Zeiten ours, lo, loOne, loCard;
    // Runs a step, records its times; false when it failed.
    auto miss = [](Zeiten& z, int who, auto&& schritt) {
        // Each step starts on a settled machine: the files the step before wrote are on disk
        // (both sides write theirs safely, with a sync) and its processes are gone.
        ::sync();
        QThread::msleep(200);
        QElapsedTimer uhr;
        const double cpu = cpuMs(who);
        uhr.start();
        const bool ok = schritt();
        z.wall.push_back(uhr.nsecsElapsed() / 1e6);
        z.cpu.push_back(cpuMs(who) - cpu);
        return ok;
    };
    for (auto _ : state) {
        const bool ok = miss(ours, RUSAGE_SELF, [&] { return unsere(k); });
        const bool einer = miss(loOne, RUSAGE_CHILDREN, [&] { return libreOffice(programm, k, k.dateien.mid(0, 1)); });
        const bool alle = miss(lo, RUSAGE_CHILDREN, [&] { return libreOffice(programm, k, k.dateien); });
        if (!ok || !einer || !alle) {
            state.SkipWithError("a conversion failed");
            return;
        }
        loCard.wall.push_back((lo.wall.back() - loOne.wall.back()) / (Karten - 1));
        loCard.cpu.push_back((lo.cpu.back() - loOne.cpu.back()) / (Karten - 1));
    }
    const double oursMs = median(ours.wall), oursCpu = median(ours.cpu);
    state.counters["rounds"] = double(ours.wall.size());
    state.counters["ours_ms"] = oursMs;
    state.counters["ours_cpu_ms"] = oursCpu;
    state.counters["ours_best_ms"] = best(ours.wall);
    // The first round, with what the process prepares once (fonts for PDF among it).
    state.counters["ours_first_ms"] = ours.wall.empty() ? 0 : ours.wall.front();
    state.counters["lo_ms"] = median(lo.wall);
    state.counters["lo_cpu_ms"] = median(lo.cpu);
    state.counters["lo_best_ms"] = best(lo.wall);
    state.counters["lo_one_ms"] = median(loOne.wall);
    state.counters["lo_one_cpu_ms"] = median(loOne.cpu);
    state.counters["lo_card_ms"] = median(loCard.wall);
    state.counters["lo_card_cpu_ms"] = median(loCard.cpu);
    state.counters["faster_total"] = median(lo.wall) / oursMs;
    state.counters["faster_per_card"] = median(loCard.wall) / (oursMs / Karten);
    state.counters["faster_total_cpu"] = median(lo.cpu) / oursCpu;
    state.counters["faster_per_card_cpu"] = median(loCard.cpu) / (oursCpu / Karten);
    // The best rounds' per card from the best 30-card and the best one-card run of LibreOffice,
    // not the smallest difference within a round: a round whose one-card run happened to be
    // slow gives a difference below zero. Where even the best runs differ by less than the
    // noise, there is no per-card figure to give.
    const double loCardBest = (best(lo.wall) - best(loOne.wall)) / (Karten - 1);
    state.counters["faster_total_best"] = best(lo.wall) / best(ours.wall);
    if (loCardBest > 0) {
        state.counters["lo_card_best_ms"] = loCardBest;
        state.counters["faster_per_card_best"] = loCardBest / (best(ours.wall) / Karten);
    }
    // How far from the goal: per card and for the 30, in wall and in CPU time.
    struct Stand {
        const char* name;
        double faktor;
    };
    const Stand staende[] = {
        {"per_card", median(loCard.wall) / (oursMs / Karten)},
        {"per_card_cpu", median(loCard.cpu) / (oursCpu / Karten)},
        {"total", median(lo.wall) / oursMs},
        {"total_cpu", median(lo.cpu) / oursCpu},
    };
    state.counters["goal"] = Ziel;
    std::string text;
    for (const Stand& s : staende) {
        const double kurz = s.faktor > 0 ? Ziel / s.faktor : 0;
        state.counters[std::string("short_") + s.name] = kurz;
        char zeile[160];
        if (s.faktor >= Ziel)
            std::snprintf(zeile, sizeof zeile, "%s %.2fx (goal reached)", s.name, s.faktor);
        else
            std::snprintf(zeile, sizeof zeile, "%s %.2fx (needs %.2fx faster)", s.name, s.faktor, kurz);
        text += (text.empty() ? "" : ", ") + std::string(zeile);
    }
    const bool erreicht = staende[0].faktor >= Ziel && staende[1].faktor >= Ziel;
    state.counters["goal_reached"] = erreicht ? 1 : 0;
    state.SetLabel("goal 15x per card: " + text);
}
// Registered only where LibreOffice is installed: elsewhere the run tells so and goes on
// without it, rather than ending in an error.
const bool vergleich = [] {
    if (soffice().isEmpty()) {
        std::fputs("LibreOffice (soffice) is not installed: BM_VergleichMitLibreOffice is left out.\n", stderr);
        return false;
    }
    benchmark::RegisterBenchmark("BM_VergleichMitLibreOffice", BM_VergleichMitLibreOffice)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(Runden);
    return true;
}();

} // namespace
