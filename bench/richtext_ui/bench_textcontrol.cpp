// What a user waits for in the rich-text control: a key typed into a 1,500-character remark
// field (with the field's used height measured again, as remark fields do on every
// keystroke), a key typed into a 50-page document with the status bar's page and line, and
// the spelling check of a 1,500-character remark through its dialog and the field (without
// errors, and with five the user ignores).
#include "bench/common/BenchAnwendung.h"
#include "editor/ui/frmCheck.h"
#include "platform/richtext/ui/TextControl.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace velto;
using richtext::TextControl;

namespace {

void ensureApplication()
{
    static QApplication* app = &velto::bench::benchAnwendung<QApplication>("bench_richtext_control");
    (void)app;
}

QString bemerkung(int laenge, bool mitFehlern)
{
    const QString satz = QString::fromUtf8(
        "Der Schüler arbeitete im Unterricht aufmerksam und zuverlässig mit, seine "
        "Hausaufgaben erledigte er (meistens) sorgfältig. ");
    QString t;
    while (t.size() < laenge)
        t += satz;
    t.truncate(laenge);
    if (mitFehlern) {
        for (int i = 0; i < 5; ++i) {
            const int p = int(t.indexOf(QStringLiteral("Unterricht"), i * 300));
            if (p >= 0)
                t.replace(p, 10, QStringLiteral("Untericht"));
        }
    }
    return t;
}

void BM_Control_TasteInBemerkungsfeld(benchmark::State& state)
{
    ensureApplication();
    TextControl feld;
    feld.setPapierBreite(9072); // 16 cm
    feld.setText(bemerkung(1500, false));
    feld.setSelStart(750);
    int n = 0;
    for (auto _ : state) {
        feld.setSelText((++n % 2) ? QStringLiteral("x") : QStringLiteral("y"));
        benchmark::DoNotOptimize(feld.TextAusdehnung()[1]);
    }
}
BENCHMARK(BM_Control_TasteInBemerkungsfeld)->Unit(benchmark::kMicrosecond);

void BM_Control_TasteIn50SeitenMitStatus(benchmark::State& state)
{
    ensureApplication();
    TextControl c;
    c.setRandLinks(1134);
    c.setRandRechts(1134);
    c.setRandOben(1417);
    c.setRandUnten(1134);
    QString text;
    for (int i = 0; i < 600; ++i)
        text += bemerkung(300, false) + QLatin1Char('\n');
    c.setText(text);
    c.setSelStart(text.size() / 2);
    if (c.SeitenZahl() < 40)
        state.SkipWithError("document too short");
    for (auto _ : state) {
        c.setSelText(QStringLiteral("x"));
        benchmark::DoNotOptimize(c.EingabePosition()[0]);
        benchmark::DoNotOptimize(c.SeitenZahl());
    }
}
BENCHMARK(BM_Control_TasteIn50SeitenMitStatus)->Unit(benchmark::kMillisecond);

void pruefe(benchmark::State& state, bool mitFehlern)
{
    ensureApplication();
    spell::SpellChecker* de = spell::checker();
    if (!de) {
        state.SkipWithError("no German dictionary");
        return;
    }
    const QString text = bemerkung(1500, mitFehlern);
    QWidget fenster;
    TextControl feld(&fenster);
    for (auto _ : state) {
        state.PauseTiming();
        feld.setText(text);
        state.ResumeTiming();
        frmCheck d(&fenster, feld, QStringLiteral("Bemerkung"), de);
        d.CheckText();
        int fragen = 0;
        while (!d.fertig()) {
            d.cmdIgnore[0]->click();
            ++fragen;
        }
        benchmark::DoNotOptimize(fragen);
    }
}

// Every word right: the dialog, the field and the checker's verdicts.
void BM_Control_Rechtschreibpruefung_Fehlerfrei(benchmark::State& state) { pruefe(state, false); }
BENCHMARK(BM_Control_Rechtschreibpruefung_Fehlerfrei)->Unit(benchmark::kMillisecond);

// Five rejected words, each ignored: mostly the checker's suggestions.
void BM_Control_Rechtschreibpruefung_FuenfFehler(benchmark::State& state) { pruefe(state, true); }
BENCHMARK(BM_Control_Rechtschreibpruefung_FuenfFehler)->Unit(benchmark::kMillisecond);

} // namespace
