// The spelling check of one 1,500-character remark with the German dictionary, once the
// dictionary is loaded: a remark without errors, and one with five errors the user
// ignores, up to the first wrong word shown, the whole check with and without the
// suggestions of each shown word. Loading the dictionary is measured on its own.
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

// The whole check; every wrong word is ignored, shown with its suggestions as the dialog
// does (vorschlaege) or passed over without them.
void lauf(benchmark::State& state, bool mitFehlern, bool vorschlaege)
{
    velto::spell::SpellChecker* de = velto::spell::checker();
    if (!de) {
        state.SkipWithError("no German dictionary");
        return;
    }
    const QString text = bemerkung(mitFehlern);
    for (auto _ : state) {
        velto::RCheckLauf l(text, *de);
        while (l.weiter().art != velto::RCheckLauf::Art::Fertig) {
            if (vorschlaege)
                benchmark::DoNotOptimize(l.mitVorschlaegen().ersatz);
            l.Ignorieren();
        }
        benchmark::DoNotOptimize(l.fortschritt());
    }
}

void BM_RCheck_Fehlerfrei(benchmark::State& state) { lauf(state, false, true); }
BENCHMARK(BM_RCheck_Fehlerfrei)->Unit(benchmark::kMillisecond);

// Each of the five wrong words shown with its suggestions.
void BM_RCheck_FuenfFehler(benchmark::State& state) { lauf(state, true, true); }
BENCHMARK(BM_RCheck_FuenfFehler)->Unit(benchmark::kMillisecond);

// Finding the five wrong words without asking for a suggestion.
void BM_RCheck_FuenfFehlerOhneVorschlaege(benchmark::State& state) { lauf(state, true, false); }
BENCHMARK(BM_RCheck_FuenfFehlerOhneVorschlaege)->Unit(benchmark::kMillisecond);

// What the teacher waits for: the check up to the first wrong word shown with its suggestions.
void BM_RCheck_BisErstesWortMitVorschlaegen(benchmark::State& state)
{
    velto::spell::SpellChecker* de = velto::spell::checker();
    if (!de) {
        state.SkipWithError("no German dictionary");
        return;
    }
    const QString text = bemerkung(true);
    for (auto _ : state) {
        velto::RCheckLauf l(text, *de);
        if (l.weiter().art != velto::RCheckLauf::Art::Frage) {
            state.SkipWithError("no wrong word found");
            return;
        }
        benchmark::DoNotOptimize(l.mitVorschlaegen().ersatz);
    }
}
BENCHMARK(BM_RCheck_BisErstesWortMitVorschlaegen)->Unit(benchmark::kMillisecond);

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
