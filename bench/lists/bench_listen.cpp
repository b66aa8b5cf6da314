// The class lists on the large data set (2,000 pupils in 80 classes, each with 18 grades):
// the performance balance and the grade averages of all 80 classes, each into a text file,
// as the class selection runs them (every class read, every pupil read, one head per class).
#include "bench/common/GrosserDatensatz.h"

#include "lists/Klassenlauf.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeilenausgabe.h"

#include <benchmark/benchmark.h>

using namespace velto;

namespace {

void alleKlassen(benchmark::State& state, KlassenJobNr nr)
{
    bench::DatensatzOrdner& f = bench::DatensatzOrdner::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    if (!f.laden(g)) {
        state.SkipWithError("data set not loaded");
        return;
    }
    LaufAuswahl a;
    for (int k = 1; k <= g.KlVerzAnzahl; ++k)
        a.klassen << k;
    const QString ziel = f.tmp.filePath("liste.txt");
    for (auto _ : state) {
        dialogs->answerFile(ziel);
        DrckwahlOk(g, EinheitDatei);
        std::unique_ptr<KlassenJob> job = JobFuer(nr, kartenDienst());
        qint16 abbruch = 0;
        if (KlassenLauf(g, a, *job, abbruch) != LaufEnde::Fertig)
            state.SkipWithError("run failed");
    }
    state.counters["Klassen"] = double(a.klassen.size());
}

void BM_LeistungsbilanzAlleKlassen(benchmark::State& s) { alleKlassen(s, KlassenJobNr::Leistungsbilanz); }
void BM_NotendurchschnitteAlleKlassen(benchmark::State& s) { alleKlassen(s, KlassenJobNr::Notendurchschnitte); }

} // namespace

BENCHMARK(BM_LeistungsbilanzAlleKlassen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotendurchschnitteAlleKlassen)->Unit(benchmark::kMillisecond);
