// What a user waits for in the report texts when a whole class or school is printed: per
// pupil the remark-block sentences and the grade grid, over the 2,000 pupils of the large
// data set; and cutting long remarks into printed lines.
#include "bench/common/GrosserDatensatz.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "reporttext/BemerkZeilen.h"
#include "reporttext/FaecherListe.h"
#include "reporttext/Zeilen.h"


#include <benchmark/benchmark.h>

using namespace velto;

namespace {

using Fixture = velto::bench::DatensatzOrdner;

// Every pupil of every class: read, sentences of the remark block, grade grid.
void BM_SaetzeUndNotenraster(benchmark::State& state)
{
    Fixture& f = Fixture::get();
    ScriptedDialogsGuard dialogs;
    VlGlobal g;
    if (!f.laden(g)) {
        state.SkipWithError("data set not loaded");
        return;
    }
    qint64 schueler = 0;
    for (auto _ : state) {
        for (int k = 1; k <= g.KlVerzAnzahl; ++k) {
            TextListe liste;
            if (!SchuelerInListe(g, k, liste))
                continue;
            for (int p = 1; p <= g.KlSchuelerAnz; ++p) {
                SchuelerLesen(g, qint16(p));
                g.ZeugnisTeile[2] = QStringLiteral("G1");
                g.ZeugnisTeile[6] = QStringLiteral("P");
                g.ZeugnisTeile[7] = QStringLiteral("V");
                g.AktSchueler.setText(SchuelerSatz::WAHLFACH1, QStringLiteral("SP"));
                QString wf = QStringLiteral("2   ");
                benchmark::DoNotOptimize(BemerkText(g, wf, true, true));
                std::array<int, 31> flags{};
                int anzahl = 12, belegt = 0;
                QString kuerzel;
                benchmark::DoNotOptimize(FaecherListe(g, 2, flags, anzahl, kuerzel, belegt));
                ++schueler;
            }
        }
    }
    state.counters["pupils"] = benchmark::Counter(double(schueler), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaetzeUndNotenraster)->Unit(benchmark::kMillisecond)->Iterations(3);

// A remark of 2,000 characters cut into 74-character lines with a dictionary look-up for
// every crossing word.
void BM_ZeileTrennen(benchmark::State& state)
{
    QString text;
    for (int i = 0; text.size() < 2000; ++i)
        text += QStringLiteral("Mathematik ") + velto::bench::Wort(i) + QLatin1Char(' ');
    const TrennMuster muster = [](const QString& wort) -> std::optional<QString> {
        if (wort == QLatin1String("Mathematik"))
            return QStringLiteral("Ma-the-ma-tik");
        return std::nullopt;
    };
    for (auto _ : state) {
        QString t = text;
        int zeilen = 0;
        for (;;) {
            QString rest;
            ZeileTrennen(t, rest, 74, true, muster);
            ++zeilen;
            if (rest.trimmed().isEmpty())
                break;
            t = rest;
        }
        benchmark::DoNotOptimize(zeilen);
    }
}
BENCHMARK(BM_ZeileTrennen)->Unit(benchmark::kMicrosecond);

} // namespace
