// Packing and unpacking a data folder of 2,000 small files, as the transport dialogs
// and the backup at exit do with a class or school data set.
#include "platform/journal/Datenordner.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The 2,000 files are written into a temporary folder, built once through get(); bytes sums their
// raw sizes for the MB_in counter.
struct Fixture {
    QTemporaryDir tmp;
    QString folder;
    QStringList files;
    qint64 bytes = 0;
    Fixture()
    {
        folder = tmp.filePath("Daten");
        QDir().mkpath(folder);
        for (int i = 0; i < 2000; ++i) {
            // i = 27 gives "J_5a_02_Schueler_1.rtf". Each i yields a distinct pair of quotient and
            // remainder, so no two names clash; from i = 1300 the first number has three digits.
            const QString name = QString("J_5a_%1_Schueler_%2.rtf").arg(i / 13, 2, 10, QLatin1Char('0')).arg(i % 13);
            QByteArray text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
            // i % 20 ranges from 0 to 19, so files hold 4 to 23 sentences and differ in size.
            for (int k = 0; k < 4 + i % 20; ++k)
                text += "Er arbeitet im Unterricht aufmerksam mit und hat gute Fortschritte gemacht. ";
            text += "}";
            QFile f(folder + "/" + name);
            f.open(QIODevice::WriteOnly);
            f.write(text);
            files << folder + "/" + name;
            bytes += text.size();
        }
    }
    // Because of the function-local static, the files are written once per process, on first use,
    // and benchmarks calling get() before their loop keep that work out of the timing.
    static Fixture& get()
    {
        static Fixture f;
        return f;
    }
};

void packFolder(const QString& archive)
{
    Fixture& fx = Fixture::get();
    velto::ZipArchiv z;
    // The archive is created in the folder of the given path and named after its file name.
    z.ArchivAnlegen(velto::OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName());
    z.ArchivOrdner = fx.folder;
    for (const QString& f : fx.files)
        z.DateiHinzufuegen(f);
    // A failed write aborts the process rather than timing a failure.
    if (z.ArchivSchreiben() != velto::ZipOk)
        std::abort();
    z.ArchivSchliessen();
}

void BM_Pack2000Files(benchmark::State& state)
{
    Fixture& fx = Fixture::get();
    const QString archive = fx.tmp.filePath("pack.zip");
    // Every iteration writes the same archive path again.
    for (auto _ : state)
        packFolder(archive);
    state.counters["files"] = fx.files.size();
    state.counters["MB_in"] = double(fx.bytes) / 1e6;
    // This is the size of the archive written by the last iteration.
    state.counters["MB_zip"] = double(QFileInfo(archive).size()) / 1e6;
}
BENCHMARK(BM_Pack2000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

// Unpacks archive into target once per iteration; the removal of the last unpack is not timed.
void entpackenMessen(benchmark::State& state, const QString& archive, const QString& target)
{
    for (auto _ : state) {
        state.PauseTiming();
        // In the first iteration there may be nothing to remove; each later unpack also starts
        // with the target absent.
        QDir(target).removeRecursively();
        state.ResumeTiming();
        velto::ZipArchiv z;
        z.ArchivOeffnen(archive);
        z.ArchivOrdner = target;
        if (z.AllesEntpacken() != velto::ZipOk)
            std::abort();
        z.ArchivSchliessen();
    }
}

void BM_Unpack2000Files(benchmark::State& state)
{
    Fixture& fx = Fixture::get();
    const QString archive = fx.tmp.filePath("unpack.zip");
    // The archive is packed once, before the timed loop.
    packFolder(archive);
    const QString target = fx.tmp.filePath("ziel");
    entpackenMessen(state, archive, target);
    state.counters["files"] = fx.files.size();
}
BENCHMARK(BM_Unpack2000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

// Unpacking over an existing data set: every file is replaced.
void BM_UnpackOverExisting2000Files(benchmark::State& state)
{
    Fixture& fx = Fixture::get();
    const QString archive = fx.tmp.filePath("unpack.zip");
    packFolder(archive);
    const QString target = fx.tmp.filePath("ziel2");
    // Nothing is removed between iterations. Only the first unpack goes into an empty folder; the
    // other nine replace the files it left.
    for (auto _ : state) {
        velto::ZipArchiv z;
        z.ArchivOeffnen(archive);
        z.ArchivOrdner = target;
        if (z.AllesEntpacken() != velto::ZipOk)
            std::abort();
        z.ArchivSchliessen();
    }
}
BENCHMARK(BM_UnpackOverExisting2000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

// An archive of 50,000 small entries (a few hundred bytes each) unpacked into an empty
// folder: the staged entries are synced once, not one by one.
void BM_Unpack50000SmallEntries(benchmark::State& state)
{
    // The static folder outlives the function, so the archive is built only when it is not there
    // yet, and repeated runs in one process reuse it.
    static QTemporaryDir tmp;
    const QString archive = tmp.filePath("klein.zip");
    if (!QFileInfo::exists(archive)) {
        const QString folder = tmp.filePath("quelle");
        QDir().mkpath(folder);
        velto::ZipArchiv z;
        z.ArchivAnlegen(velto::OffenerOrdner::oeffnen(QFileInfo(archive).absolutePath()), QFileInfo(archive).fileName());
        z.ArchivOrdner = folder;
        for (int i = 0; i < 50000; ++i) {
            // The number is padded to five digits, so 42 gives "B_00042.rtf".
            const QString name = folder + QString("/B_%1.rtf").arg(i, 5, 10, QLatin1Char('0'));
            QFile f(name);
            f.open(QIODevice::WriteOnly);
            f.write("{\\rtf1\\ansi Bemerkung " + QByteArray::number(i) + " arbeitet aufmerksam mit.}");
            f.close();
            z.DateiHinzufuegen(name);
        }
        // As in packFolder, a failed write aborts instead of measuring an incomplete archive.
        if (z.ArchivSchreiben() != velto::ZipOk)
            std::abort();
        z.ArchivSchliessen();
    }
    const QString target = tmp.filePath("ziel");
    entpackenMessen(state, archive, target);
    state.counters["files"] = 50000;
}
BENCHMARK(BM_Unpack50000SmallEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
