// What a user waits for in the maintenance menu, on the large data set (2,000 pupils in 80
// classes, 10,000 text modules): rebuilding the text-module library with both indexes, the
// same when its list order was stale (every pupil's references are then looked at), and
// rebuilding the class records with the pupil file and the class directory, also at 32,767
// pupils. Each run starts from a fresh copy of the data set; the copy is not timed.
#include "bench/common/GrosserDatensatz.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "shell/wartung/Reorganisation.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace velto;

namespace {

using velto::bench::DatensatzOrdner;

// A fresh copy of the data set in its own folder.
QString kopie(DatensatzOrdner& f, int n, bool bemerkVerdreht = false)
{
    const QString ziel = f.tmp.path() + QStringLiteral("/lauf%1/").arg(n);
    QDir(ziel).removeRecursively();
    QDir().mkpath(ziel);
    for (const QString& name : QDir(f.datPfad).entryList(QDir::Files))
        QFile::copy(f.datPfad + name, ziel + name);
    if (bemerkVerdreht) {
        // The list order of a library whose keys were changed without re-sorting.
        QFile pnt(ziel + "Bemerk.PNT");
        pnt.open(QIODevice::ReadWrite);
        QByteArray b = pnt.readAll();
        QByteArray r;
        for (qsizetype i = b.size() - 2; i >= 0; i -= 2)
            r += b.mid(i, 2);
        pnt.seek(0);
        pnt.write(r);
    }
    return ziel;
}

template <class Befehl>
void lauf(benchmark::State& state, bool verdreht, Befehl befehl, DatensatzOrdner& f = DatensatzOrdner::get())
{
    if (!f.ok) {
        state.SkipWithError("data set not written");
        return;
    }
    ScriptedDialogsGuard dialogs;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VlGlobal g;
        g.DatPfad = kopie(f, ++n, verdreht);
        g.PrgPfad = f.prgPfad;
        if (LadeDaten(g) == LadeErgebnis::Beenden) {
            state.SkipWithError("load failed");
            return;
        }
        state.ResumeTiming();
        if (befehl(g) != ReorgErgebnis::Fertig) {
            state.SkipWithError("rebuild failed");
            return;
        }
        state.PauseTiming();
        g.Dateien.alleSchliessen();
        QDir(g.DatPfad).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_TextbausteineReorganisieren(benchmark::State& state)
{
    lauf(state, false, [](VlGlobal& g) { return TextbausteineReorganisieren(g); });
}
BENCHMARK(BM_TextbausteineReorganisieren)->Unit(benchmark::kMillisecond);

void BM_TextbausteineReorganisierenVerdreht(benchmark::State& state)
{
    lauf(state, true, [](VlGlobal& g) { return TextbausteineReorganisieren(g); });
}
BENCHMARK(BM_TextbausteineReorganisierenVerdreht)->Unit(benchmark::kMillisecond);

void BM_KlassenReorganisieren(benchmark::State& state)
{
    lauf(state, false, [](VlGlobal& g) { return KlassenReorganisieren(g); });
}
BENCHMARK(BM_KlassenReorganisieren)->Unit(benchmark::kMillisecond);

// The class records of a data set at its most pupils; for its peak memory run it alone
// (--benchmark_filter=Hoechstzahl under /usr/bin/time -v).
void BM_KlassenReorganisierenHoechstzahl(benchmark::State& state)
{
    lauf(state, false, [](VlGlobal& g) { return KlassenReorganisieren(g); }, DatensatzOrdner::hoechstzahl());
}
BENCHMARK(BM_KlassenReorganisierenHoechstzahl)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
