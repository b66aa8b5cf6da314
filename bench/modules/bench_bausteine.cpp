// Expanding 1,000 typed "#key" references against a library of 10,000 text modules: the key
// look-up in key order, the list position, the form for the pupil and the placeholders, as a
// teacher's Return or focus loss triggers them (target: under 50 ms in all).
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Zeiger.h"
#include "records/testing/DatensatzBauer.h"
#include "reporttext/Bausteine.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

QString schluessel(int i) { return QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')); }

struct Bibliothek {
    QTemporaryDir dir;
    velto::VlGlobal g;
    Bibliothek()
    {
        velto::DatensatzBauer b;
        static const char* const gruppen[] = {"1SOV_A", "1SOV_B", "2IUM", "304DSE", "401MGR", "9_ALLG"};
        for (int i = 1; i <= 10000; ++i)
            b.baustein(schluessel(i), QString::fromLatin1(gruppen[i % 6]),
                       QStringLiteral("***** arbeitet im Bereich %1 sorgfältig mit.").arg(i),
                       QStringLiteral("***** arbeitet im Bereich %1 sorgfältig mit.").arg(i),
                       QStringLiteral("Auch im Bereich %1 arbeitet er mit.").arg(i),
                       QStringLiteral("Auch im Bereich %1 arbeitet sie mit.").arg(i));
        b.schreiben(dir.path());
        g.DatPfad = dir.path() + QLatin1Char('/');
        velto::BemZeigerLaden(g);
        velto::BemSlZeigerLaden(g);
        g.AktSchueler.setText(velto::SchuelerSatz::GESCHLECHT, QStringLiteral("W"));
        g.AktSchueler.setText(velto::SchuelerSatz::RUFNAME, QStringLiteral("Anna"));
    }
};

void BM_ErsetzeBausteine1000(benchmark::State& state)
{
    velto::ScriptedDialogsGuard d;
    static Bibliothek bib;
    QString folge;
    uint32_t z = 4711;
    for (int i = 0; i < 1000; ++i) {
        z = z * 1103515245u + 12345u;
        folge += QLatin1Char('#') + schluessel(1 + int((z >> 16) % 10000u));
        if (i % 3 == 0)
            folge += QLatin1Char('>');
    }
    folge += QLatin1Char('#');
    for (auto _ : state) {
        QString f = folge;
        QString vorher;
        velto::ErsetzeBausteine(bib.g, f, vorher);
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    if (!d->messages().isEmpty())
        state.SkipWithError("a key was not found");
}
BENCHMARK(BM_ErsetzeBausteine1000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The editor's "abs&peichern" and "&löschen" on the same library: allocation, sorted insert,
// both orders saved (the key order rebuilt), the deletion, and the pupils' references moved
// along (no pupils here).
void BM_NeuUndLoeschen(benchmark::State& state)
{
    velto::ScriptedDialogsGuard d;
    static Bibliothek bib;
    velto::BemerkSatz s;
    s.setText(velto::BemerkSatz::BEM_SCHLUESSEL, QStringLiteral("NEU"));
    s.setText(velto::BemerkSatz::BEM_GRUPPE, QStringLiteral("1SOV_A"));
    for (auto _ : state) {
        velto::BausteinNeu(bib.g, s);
        velto::BausteinLoeschen(bib.g, velto::BemerkPos(bib.g));
    }
    if (!d->messages().isEmpty())
        state.SkipWithError("unexpected message");
}
BENCHMARK(BM_NeuUndLoeschen)->Unit(benchmark::kMillisecond);

} // namespace
