// What a user waits for in the record layer: loading a large data set (2,000 pupils in 80
// classes, 10,000 text modules, 10,000 hyphenation words), the pupil prefix search, and
// filling an empty text-module library with 10,000 modules by sorted insert.
#include "bench/common/GrosserDatensatz.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Einordnen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Zeiger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velto;

namespace {

using Fixture = velto::bench::DatensatzOrdner;

void BM_LadeDaten(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = f.datPfad;
    g.PrgPfad = f.prgPfad;
    // The paths are set first, but nothing is loaded if the fixture failed to write the data set.
    if (!f.ok) {
        state.SkipWithError("data set not written");
        return;
    }
    for (auto _ : state) {
        // Closing all files and zeroing both file numbers makes each timed load start from closed
        // files rather than reuse the previous iteration's.
        g.Dateien.alleSchliessen();
        g.DateiNrALDATZ = g.DateiNrKLALISTN = 0;
        if (LadeDaten(g) != LadeErgebnis::Geladen) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(g.DZSN.Anzahl);
    }
    // The counters are read after the loop, so they show the counts of the last load.
    state.counters["Schueler"] = g.DZSN.Anzahl;
    state.counters["Klassen"] = g.KlVerzAnzahl;
    state.counters["Bausteine"] = g.Bemerk.Anzahl;
    state.counters["Trennwoerter"] = g.Trenn.Anzahl;
}
BENCHMARK(BM_LadeDaten)->Unit(benchmark::kMillisecond);

void BM_SucheDZSN(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = f.datPfad;
    g.PrgPfad = f.prgPfad;
    // The data set is loaded once before the loop, so only the search is timed.
    if (!f.ok || LadeDaten(g) != LadeErgebnis::Geladen) {
        state.SkipWithError("load failed");
        return;
    }
    int i = 0;
    int hits = 0;
    for (auto _ : state) {
        // Prefixes of 1 to 4 letters and whole names, as typed into the selection box.
        QString text = velto::bench::Familienname(i * 37);
        // Odd iterations search the whole name; even ones a prefix of left(1 + i % 4), e.g. i=0
        // gives one letter and i=2 three.
        if (i % 2 == 0)
            text = text.left(1 + i % 4);
        // A search counts as a hit when SucheDZSN returns more than zero.
        hits += SucheDZSN(g, text) > 0;
        ++i;
    }
    // std::max guards the division when no iteration ran.
    state.counters["Trefferquote"] = double(hits) / double(std::max(i, 1));
}
BENCHMARK(BM_SucheDZSN)->Unit(benchmark::kMicrosecond);

void BM_SucheSchueler(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = f.datPfad;
    g.PrgPfad = f.prgPfad;
    if (!f.ok || LadeDaten(g) != LadeErgebnis::Geladen) {
        state.SkipWithError("load failed");
        return;
    }
    // One result list is reused by every search.
    TextListe liste;
    int i = 0;
    for (auto _ : state) {
        QString text = velto::bench::Familienname(i++ * 37).left(2);
        benchmark::DoNotOptimize(SucheSchueler(g, text, liste));
    }
}
BENCHMARK(BM_SucheSchueler)->Unit(benchmark::kMicrosecond);

// 10,000 text modules in the order of their record file (not in key order) into an empty
// library, then one save of the index.
void BM_BausteineEinordnen(benchmark::State& state)
{
    ScriptedDialogsGuard dialogs;
    const int n = int(state.range(0));
    std::vector<BemerkSatz> saetze(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        BemerkSatz& b = saetze[size_t(i)];
        // With n=10000, j = i*7919 mod n takes each value 0..n-1 exactly once (7919 shares no
        // factor with 10000), e.g. i=1 gives 7919 and i=2 gives 5838, so the keys arrive out of
        // order.
        const int j = int((quint64(i) * 7919) % quint64(n)); // scattered keys
        b.setText(BemerkSatz::BEM_STATUS, " ");
        b.setText(BemerkSatz::BEM_SCHLUESSEL, velto::bench::BausteinSchluessel(j));
        // The group is "G" plus j mod 40 in two digits, e.g. j=7919 gives "G39".
        b.setText(BemerkSatz::BEM_GRUPPE, QString("G%1").arg(j % 40, 2, 10, QChar('0')));
        b.setText(BemerkSatz::BEM_MAENNLICH1, QString("Er arbeitet %1 mit.").arg(j));
    }
    for (auto _ : state) {
        // The temporary folder and a fresh VlGlobal are made untimed, so every iteration inserts
        // into an empty library; the folder is removed when tmp goes out of scope.
        state.PauseTiming();
        QTemporaryDir tmp;
        VlGlobal g;
        g.DatPfad = tmp.path() + "/";
        state.ResumeTiming();
        for (const BemerkSatz& b : saetze) {
            // A slot is allocated before each insert; AktBemerk is then filled and placed by
            // BemEinordnen.
            if (!BemNeuerSatz(g)) {
                state.SkipWithError("allocation refused");
                return;
            }
            g.AktBemerk = b;
            if (!BemEinordnen(g)) {
                state.SkipWithError("insert failed");
                return;
            }
        }
        // The saved index must hold exactly n modules, else the iteration is reported as failed.
        if (!BemZeigerSpeichern(g) || g.Bemerk.Anzahl != n) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.counters["Einfuegungen"] = n;
}
BENCHMARK(BM_BausteineEinordnen)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The second text-module order rebuilt over 10,000 modules, as after a text-module rebuild.
void BM_BemSlNeuAufbauen(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    g.DatPfad = f.datPfad;
    g.PrgPfad = f.prgPfad;
    if (!f.ok || LadeDaten(g) != LadeErgebnis::Geladen) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        // Each pass empties the second order and reopens Bemerk.DAT for random access with the
        // module record length before refilling it.
        g.BemerkSl.leeren();
        g.DateiNrBemerk = g.Dateien.FreeFile();
        g.Dateien.oeffnen(g.DateiNrBemerk, g.DatPfad + "Bemerk.DAT", ModusWahlfrei, BemerkSatz::Laenge);
        SatzDatei* d = g.Dateien.satzDatei(g.DateiNrBemerk);
        for (int i = 1; i <= g.Bemerk.Anzahl; ++i) {
            d->lesen(i, g.AktBemerk);
            // Pos is set to the record just read before BemSlEinordnen places it.
            g.Bemerk.Pos = qint16(i);
            BemSlEinordnen(g);
        }
        // The file is closed every pass, so the next pass gets a fresh file number from FreeFile.
        g.Dateien.schliessen(g.DateiNrBemerk);
    }
    state.counters["Bausteine"] = g.BemerkSl.Anzahl;
}
BENCHMARK(BM_BemSlNeuAufbauen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
