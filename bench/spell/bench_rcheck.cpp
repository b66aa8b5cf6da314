// The spelling check of one 1,500-character remark with the German dictionary, once the
// dictionary is loaded: a remark without errors, and one with five errors the user
// ignores. Loading the dictionary is measured on its own.
#include "editor/RCheck.h"

#include <benchmark/benchmark.h>

namespace {

QString bemerkung(bool mitFehlern)
{
    const QString satz = QString::fromUtf8(
        "Der Schüler arbeitete im Unterricht aufmerksam und zuverlässig mit, seine "
        "Hausaufgaben erledigte er (meistens) sorgfältig. ");
    QString t;
    while (t.size() < 1500)
        t += satz;
    t.truncate(1500);
    if (mitFehlern) {
        for (int i = 0; i < 5; ++i) {
            const int p = int(t.indexOf(QStringLiteral("Unterricht"), i * 300));
            if (p >= 0)
                t.replace(p, 10, QStringLiteral("Untericht"));
        }
    }
    return t;
}

void lauf(benchmark::State& state, bool mitFehlern)
{
    velto::spell::SpellChecker* de = velto::spell::checker();
    if (!de) {
        state.SkipWithError("no German dictionary");
        return;
    }
    const QString text = bemerkung(mitFehlern);
    for (auto _ : state) {
        velto::RCheckLauf l(text, *de);
        while (l.weiter().art != velto::RCheckLauf::Art::Fertig)
            l.Ignorieren();
        benchmark::DoNotOptimize(l.fortschritt());
    }
}

void BM_RCheck_Fehlerfrei(benchmark::State& state) { lauf(state, false); }
BENCHMARK(BM_RCheck_Fehlerfrei)->Unit(benchmark::kMillisecond);

void BM_RCheck_FuenfFehler(benchmark::State& state) { lauf(state, true); }
BENCHMARK(BM_RCheck_FuenfFehler)->Unit(benchmark::kMillisecond);

void BM_WoerterbuchLaden(benchmark::State& state)
{
    const velto::spell::DictionaryFiles f = velto::spell::findGermanDictionary();
    if (!f.isValid()) {
        state.SkipWithError("no German dictionary");
        return;
    }
    for (auto _ : state) {
        velto::spell::HunspellChecker h(f);
        benchmark::DoNotOptimize(h.isLoaded());
    }
}
BENCHMARK(BM_WoerterbuchLaden)->Unit(benchmark::kMillisecond);

} // namespace
