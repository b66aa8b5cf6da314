// Packing the large data set into a transport archive, measured in the same run against the
// system's "zip -r" on the same files (skipped with a message where zip is not installed).
// The counter "ratio" is our time over zip's; it should stay at or below 1.5.
#include "common/GrosserDatensatz.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

QStringList datenDateien(const QString& ordner)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (velto::InArchivAufnehmen(fi.fileName()))
            out << fi.absoluteFilePath();
    return out;
}

void BM_DatensatzPackenGegenZip(benchmark::State& state)
{
    auto& d = velto::bench::DatensatzOrdner::get();
    if (!d.ok) {
        state.SkipWithError("the large data set could not be written");
        return;
    }
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("zip is not installed: no comparison");
        return;
    }
    const QStringList dateien = datenDateien(d.datPfad);
    const QString unser = d.tmp.filePath("unser.zip");
    const QString ihres = d.tmp.filePath("zip.zip");
    qint64 unsereNs = 0, zipNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (velto::ArchivSicherSchreiben(unser, d.datPfad, dateien, {}) != 0) {
            state.SkipWithError("packing failed");
            return;
        }
        unsereNs += t.nsecsElapsed();

        state.PauseTiming();
        QFile::remove(ihres);
        QElapsedTimer z;
        z.start();
        QProcess p;
        p.setWorkingDirectory(d.datPfad);
        p.start(zip, {QStringLiteral("-r"), QStringLiteral("-q"), ihres, QStringLiteral(".")});
        p.waitForFinished(-1);
        zipNs += z.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["files"] = double(dateien.size());
    state.counters["MB_zip"] = double(QFileInfo(unser).size()) / 1e6;
    state.counters["ours_ms"] = double(unsereNs) / 1e6 / double(state.iterations());
    state.counters["zip_ms"] = double(zipNs) / 1e6 / double(state.iterations());
    state.counters["ratio"] = zipNs > 0 ? double(unsereNs) / double(zipNs) : 0.0;
}
BENCHMARK(BM_DatensatzPackenGegenZip)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

