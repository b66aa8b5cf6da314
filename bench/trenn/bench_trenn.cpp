// Hyphenating the remark fields of a whole class from a dictionary of 10,000 words: 30 pupils
// with three remark fields each, laid out 16 cm wide in Arial 11 pt, the way the report-entry
// windows hyphenate all remark fields at once. Also one look-up on its own.
#include "bench/common/BenchAnwendung.h"
#include "editor/TrennSuche.h"
#include "editor/TrenneText.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/Units.h"
#include "records/VlGlobal.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"

#include <QGuiApplication>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace velto;

namespace {

void anwendung()
{
    // The function-local static creates the application once per process on the first call.
    // klasse() calls this before building its data, so the application exists before any document
    // is made or laid out.
    static QGuiApplication* app = &velto::bench::benchAnwendung<QGuiApplication>("bench_trenn");
    (void)app;
}

// A linear congruential generator with a fixed seed gives the same dictionary and remarks on every
// run, so the figures can be compared across runs.
struct Zufall {
    uint32_t z = 4711;
    int operator()(int n)
    {
        z = z * 1103515245u + 12345u;
        // Bits 16 to 31 of the new state are reduced modulo n, which must be positive. With n = 3
        // the result is 0, 1 or 2, so 2 + z(3) gives words of 2 to 4 syllables.
        return int((z >> 16) % uint32_t(n));
    }
};

// Some entries hold non-ASCII letters in UTF-8, which is why they are read with QString::fromUtf8.
const char* const Silben[] = {
    "zeug", "nis", "se", "schul", "ar", "beit", "ma", "the", "tik", "leh", "rer", "ver", "ant", "wor",
    "tung", "fen", "ster", "stra", "mäd", "chen", "über", "tritt", "sport", "un", "ter", "richt",
    "ge", "mein", "schaft", "kun", "de", "deutsch", "eng", "lisch", "bio", "lo", "gie", "phy", "sik",
    "an", "stren", "gung", "fleiß", "auf", "merk", "sam", "keit", "hoch", "ebe", "ne", "markt"};
// The entry count is the range passed to Zufall when a syllable is picked.
constexpr int SilbenAnzahl = int(sizeof(Silben) / sizeof(Silben[0]));

// The data folder with the dictionary, its index loaded, and the words of the dictionary.
struct Klasse {
    QTemporaryDir dir;
    VlGlobal g;
    QStringList woerter;
    QStringList bemerkungen; // 30 pupils x 3 remark fields

    Klasse()
    {
        DatensatzBauer b;
        Zufall z;
        QSet<QString> gesehen;
        // Draws that repeat a word, or that run past 30 characters, are dropped and drawn again
        // until 10,000 distinct words exist.
        while (woerter.size() < 10000) {
            QString wort, muster;
            const int teile = 2 + z(3);
            for (int i = 0; i < teile; ++i) {
                const QString s = QString::fromUtf8(Silben[z(SilbenAnzahl)]);
                wort += s;
                // The pattern joins the same syllables with hyphens, so "schul", "ar" and "beit"
                // give "Schularbeit" and "Schul-ar-beit".
                muster += (i ? QStringLiteral("-") : QString()) + s;
            }
            wort[0] = wort[0].toUpper();
            muster[0] = muster[0].toUpper();
            // Words are compared in upper case, so two draws that differ only in case count as one
            // word.
            if (wort.size() > 30 || gesehen.contains(wort.toUpper()))
                continue;
            gesehen.insert(wort.toUpper());
            woerter << wort;
            b.trennwort(wort, muster);
        }
        b.schreiben(dir.path());
        g.DatPfad = dir.path() + QLatin1Char('/');
        // The index of the dictionary just written is loaded into g before any look-up uses it.
        LadePntTrenn(g);

        // Remarks of about 600 characters: dictionary words among short ones.
        const QStringList kurz{"und", "die", "der", "mit", "im", "sehr", "gut", "war", "hat", "sich"};
        // 90 texts are made: 30 pupils with 3 remark fields each.
        for (int i = 0; i < 90; ++i) {
            QString t;
            while (t.size() < 600) {
                // About one word in three is a short filler and the rest come from the dictionary;
                // about one separator in eight is a comma.
                t += (z(3) == 0 ? kurz.at(z(kurz.size())) : woerter.at(z(woerter.size())));
                t += z(8) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
            }
            bemerkungen << t.trimmed() + QLatin1Char('.');
        }
    }
};

Klasse& klasse()
{
    anwendung();
    // The class is built once per process and shared by both benchmarks.
    static Klasse k;
    return k;
}

// Each call builds new documents from the remark texts, so every iteration starts from the texts
// as first written.
std::vector<std::unique_ptr<richtext::Document>> felder(const Klasse& k)
{
    std::vector<std::unique_ptr<richtext::Document>> out;
    richtext::CharAttributes ca;
    ca.pointSize = 11;
    for (const QString& t : k.bemerkungen) {
        auto doc = std::make_unique<richtext::Document>();
        // The page is 16 cm wide, converted to twips.
        doc->setPapierBreite(16 * richtext::TwipsPerCm);
        doc->body().setText(t);
        doc->body().setCharAttributes(0, doc->body().length(), ca);
        doc->body().ZeilenZahl(); // laid out before the clock runs
        out.push_back(std::move(doc));
    }
    return out;
}

void BM_KlasseTrennen(benchmark::State& state)
{
    Klasse& k = klasse();
    ScriptedDialogsGuard dialoge;
    int64_t striche = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto docs = felder(k);
        state.ResumeTiming();
        for (auto& doc : docs)
            striche += TrenneText(k.g, *doc);
    }
    state.counters["Trennstriche/Klasse"] = double(striche) / double(state.iterations());
    state.counters["Felder"] = double(k.bemerkungen.size());
}
BENCHMARK(BM_KlasseTrennen)->Unit(benchmark::kMillisecond);

void BM_TrennSuche(benchmark::State& state)
{
    Klasse& k = klasse();
    ScriptedDialogsGuard dialoge;
    int i = 0;
    for (auto _ : state) {
        int platz = 8, gefunden = 0;
        QString erster, rest;
        // The words are taken in turn, wrapping round with the modulo, so each look-up is for a
        // word that is in the dictionary.
        TrennSuche(k.g, k.woerter.at(i++ % k.woerter.size()), platz, gefunden, erster, rest);
        // This keeps the result from being optimised away.
        benchmark::DoNotOptimize(erster);
    }
}
BENCHMARK(BM_TrennSuche)->Unit(benchmark::kMicrosecond);

} // namespace
