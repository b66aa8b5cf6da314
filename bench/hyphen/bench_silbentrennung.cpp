// Syllable division over 10,000 generated German-like words, the size of a large
// hyphenation dictionary: one room per word, and the full proposal the dictionary
// editor makes for a new entry.
#include "editor/Silbentrennung.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Builds the same 10,000 capitalised words on every call, each glued from two to four syllables
// picked from the table below by a fixed-seed pseudo-random generator.
QStringList woerter()
{
    static const char* const silben[] = {
        "zeug", "nis", "se", "schul", "ar", "beit", "ma", "the", "tik", "leh", "rer", "ver",
        "ant", "wor", "tung", "fen", "ster", "stra", "ße", "mäd", "chen", "über", "tritt",
        "sport", "un", "ter", "richt", "ge", "mein", "schaft", "kun", "de", "deutsch", "eng",
        "lisch", "bio", "lo", "gie", "phy", "sik", "an", "stren", "gung", "fleiß", "ig",
        "auf", "merk", "sam", "keit", "hoch", "ebe", "ne", "markt", "schrei", "er"};
    constexpr int anzahl = int(sizeof(silben) / sizeof(silben[0]));
    QStringList out;
    out.reserve(10000);
    // The fixed seed makes every run and both benchmarks see the same word list.
    uint32_t z = 12345;
    auto zufall = [&](int n) {
        z = z * 1103515245u + 12345u;
        // Takes the upper bits of the linear congruential state and reduces them to 0..n-1.
        return int((z >> 16) % uint32_t(n));
    };
    while (out.size() < 10000) {
        QString w;
        // zufall(3) yields 0 to 2, so each word has 2 to 4 syllables.
        const int teile = 2 + zufall(3);
        for (int i = 0; i < teile; ++i)
            w += QString::fromUtf8(silben[zufall(anzahl)]);
        // w is never empty here, since every syllable in the table is non-empty and at least two
        // are appended.
        w[0] = w[0].toUpper();
        out.append(w);
    }
    return out;
}

void BM_Silbentrennung(benchmark::State& state)
{
    // The list is built outside the timed loop, so only the division itself is measured.
    const QStringList w = woerter();
    for (auto _ : state) {
        int summe = 0;
        for (const QString& wort : w)
            summe += velto::Silbentrennung(12, wort);
        // Summing the results and passing the sum to DoNotOptimize keeps the calls from being
        // dropped as unused.
        benchmark::DoNotOptimize(summe);
    }
    // Reports throughput per word: iterations times the 10,000 words.
    state.SetItemsProcessed(state.iterations() * w.size());
}
BENCHMARK(BM_Silbentrennung)->Unit(benchmark::kMillisecond);

void BM_TrennVorschlag(benchmark::State& state)
{
    const QStringList w = woerter();
    for (auto _ : state) {
        qsizetype summe = 0;
        for (const QString& wort : w)
            summe += velto::TrennVorschlag(wort).size();
        benchmark::DoNotOptimize(summe);
    }
    state.SetItemsProcessed(state.iterations() * w.size());
}
BENCHMARK(BM_TrennVorschlag)->Unit(benchmark::kMillisecond);

} // namespace
