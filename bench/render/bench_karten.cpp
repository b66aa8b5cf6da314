// Class runs of the demo data sets as the program makes them, each in a process of its own
// (started, the data set loaded, the cards written as PDF files), timed by that process's
// processor time:
//
// - BM_KlassenlaufMitFotoLogo: class 3a with a school's logo taken as a photo of 12 megapixels
//   (4000 by 3000) at the top of every template, beside the same run without it. The goal:
//   with the logo at most 1.5 times the run without it (counter "verhaeltnis").
// - BM_BemerkungImFeld/<shape>: a hostile remark file (tests/richtext/HostileRemarks.h) loaded
//   into a remark field and laid out as the field shows it; the goal is a refusal or the lines
//   within one to two seconds.
// - BM_BemerkungImKlassenlauf/<shape>: the Gymnasium's classes 6c and 8b with the shape as
//   Berger's remark, beside the same run with an ordinary remark (counter
//   "mehr_als_gewoehnlich_ms", the goal within one to two seconds).
#include "bench/common/BenchAnwendung.h"
#include "bench/common/EigenerProzess.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "platform/richtext/Fonts.h"
#include "platform/richtext/ui/TextControl.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/ZeugnisDienste.h"
#include "tests/common/KartenLauf.h"
#include "tests/entry/DemoUmgebung.h"
#include "tests/richtext/HostileRemarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <benchmark/benchmark.h>


using namespace velto;

namespace {

constexpr char FallVariable[] = "VELTO_BENCH_KARTEN";
constexpr int LogoBreite = 2835; // 5 cm

QString u(const char* s) { return QString::fromUtf8(s); }

// The program folder as the build wrote it, where the tests read it.
QString programmOrdner()
{
    return MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
}

// The classes of the data set by name, as positions in its class directory.
QList<int> klassenNamens(VlGlobal& g, const QStringList& namen)
{
    QList<int> klassen;
    for (int i = 1; i <= g.KlVerzAnzahl; ++i)
        if (namen.contains(g.KlVerzName[size_t(i)].trimmed()))
            klassen << i;
    return klassen;
}

// In the process of its own: the remark file of shape `form` in a remark field of a card's 16 by
// 4 cm box, laid out as the field shows it.
int imFeld(int form)
{
    velto::bench::benchAnwendung<QApplication>("bench_karten");
    richtext::setUpFonts();
    ScriptedDialogsGuard dialoge;
    const QByteArray datei = velto::test::formen().at(size_t(form)).datei();
    richtext::TextControl feld;
    velto::test::alsBemerkungsfeld(feld);
    const double start = velto::bench::prozessRechenzeitMs();
    const richtext::Result r = feld.DatenLaden(datei);
    const int zeilen = feld.ZeilenZahl();
    const double ms = velto::bench::prozessRechenzeitMs() - start;
    velto::bench::fallMelden(ms, r.ok ? u("laid out, %1 lines").arg(zeilen) : u("refused: ") + r.error.left(50));
    return 0;
}

// In the process of its own: the class run of `klassen` of the demo data set `datensatz` with
// the templates of `vorlagen`, after `vorbereiten`. `abStart`: the whole process's time, as the
// program takes it from its start; else the run's.
int klassenlauf(const QString& datensatz, const QString& vorlagen, const QStringList& klassen,
                const std::function<bool(VlGlobal&)>& vorbereiten, bool abStart)
{
    velto::bench::benchAnwendung<QApplication>("bench_karten");
    richtext::setUpFonts();
    RecordingPrinterGuard drucker;
    velto::testing::DemoUmgebung demo(datensatz);
    if (!demo.bereit)
        return 2;
    VlGlobal& g = demo.g;
    g.PrgPfad = MitSchraegstrich(vorlagen);
    if (!vorbereiten(g))
        return 3;
    qint16 abbruch = 0;
    const double start = velto::bench::prozessRechenzeitMs();
    const LaufEnde ende = velto::test::PdfKlassenlauf(g, klassenNamens(g, klassen), abbruch);
    const double ende_ = velto::bench::prozessRechenzeitMs();
    if (ende != LaufEnde::Fertig)
        return 4;
    velto::bench::fallMelden(abStart ? ende_ : ende_ - start, u("the run %1 ms").arg(ende_ - start, 0, 'f', 0));
    return 0;
}

// Class 3a with the templates of `vorlagen`.
int logoLauf(const QString& vorlagen)
{
    return klassenlauf(u("Demodaten"), vorlagen, {u("3a")}, [](VlGlobal&) { return true; }, true);
}

// Classes 6c and 8b of the Gymnasium's demo data set, Berger's remark file holding shape `form`.
int imKlassenlauf(int form)
{
    return klassenlauf(u("Demodaten_GY"), programmOrdner(), {u("6c"), u("8b")}, [form](VlGlobal& g) {
        QFile datei(g.DatPfad + u("Z_6c_2_Berger_1.RTF"));
        return datei.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && datei.write(velto::test::formen().at(size_t(form)).datei()) > 0;
    }, false);
}

int einFall(const QString& fall)
{
    const QString art = fall.section(QLatin1Char(':'), 0, 0);
    const QString wert = fall.section(QLatin1Char(':'), 1);
    if (art == u("logo"))
        return logoLauf(wert);
    if (art == u("feld"))
        return imFeld(wert.toInt());
    if (art == u("lauf"))
        return imKlassenlauf(wert.toInt());
    return 1;
}

void BM_KlassenlaufMitFotoLogo(benchmark::State& state)
{
    // The program folder with the logo on every template.
    static QTemporaryDir mitLogo;
    static const bool bereit = [] {
        const QString gebaut = programmOrdner();
        QDir().mkpath(mitLogo.filePath(u("Zeugnisse")));
        bool ok = !gebaut.isEmpty();
        for (const QString& n : QDir(gebaut).entryList(QDir::Files))
            ok = ok && QFile::copy(gebaut + n, mitLogo.filePath(n));
        for (const QString& n : QDir(gebaut + u("Zeugnisse")).entryList(QDir::Files)) {
            QFile von(gebaut + u("Zeugnisse/") + n);
            QFile nach(mitLogo.filePath(u("Zeugnisse/") + n));
            ok = ok && von.open(QIODevice::ReadOnly) && nach.open(QIODevice::WriteOnly);
            const QByteArray inhalt = von.readAll();
            nach.write(n.endsWith(u(".rtf")) ? velto::test::MitFotoLogo(inhalt, LogoBreite) : inhalt);
        }
        return ok;
    }();
    if (!bereit) {
        state.SkipWithError("no program folder");
        return;
    }
    double ohneSumme = 0, mitSumme = 0;
    for (auto _ : state) {
        const velto::bench::FallErgebnis ohne = velto::bench::imEigenenProzess(FallVariable, u("logo:") + programmOrdner());
        const velto::bench::FallErgebnis mit = velto::bench::imEigenenProzess(FallVariable, u("logo:") + mitLogo.path());
        if (!ohne.ok || !mit.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        ohneSumme += ohne.ms;
        mitSumme += mit.ms;
        state.SetIterationTime(mit.ms / 1000);
    }
    state.counters["ohne_ms"] = benchmark::Counter(ohneSumme, benchmark::Counter::kAvgIterations);
    state.counters["mit_ms"] = benchmark::Counter(mitSumme, benchmark::Counter::kAvgIterations);
    state.counters["verhaeltnis"] = ohneSumme > 0 ? mitSumme / ohneSumme : 0;
    state.SetLabel("time: the whole process with the logo");
}

void BM_BemerkungImFeld(benchmark::State& state, int form)
{
    velto::bench::fallBench(state, FallVariable, u("feld:%1").arg(form));
}

void BM_BemerkungImKlassenlauf(benchmark::State& state, int form)
{
    double mehr = 0;
    for (auto _ : state) {
        const velto::bench::FallErgebnis gewoehnlich = velto::bench::imEigenenProzess(FallVariable, u("lauf:0"));
        const velto::bench::FallErgebnis e = velto::bench::imEigenenProzess(FallVariable, u("lauf:%1").arg(form));
        if (!e.ok || !gewoehnlich.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        mehr += e.ms - gewoehnlich.ms;
        state.SetIterationTime(e.ms / 1000);
    }
    state.counters["mehr_als_gewoehnlich_ms"] = benchmark::Counter(mehr, benchmark::Counter::kAvgIterations);
}

void anmelden()
{
    // The program folder the tests read, unless one is given.
    if (qEnvironmentVariableIsEmpty("VELTO_PROGRAM_DIR"))
        qputenv("VELTO_PROGRAM_DIR", VELTO_AUSGELIEFERT_DIR "/");
    benchmark::RegisterBenchmark("BM_KlassenlaufMitFotoLogo", BM_KlassenlaufMitFotoLogo)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    using velto::bench::benchName;
    for (size_t i = 0; i < velto::test::formen().size(); ++i) {
        const char* was = velto::test::formen()[i].was;
        benchmark::RegisterBenchmark(benchName("BM_BemerkungImFeld/", was).c_str(), BM_BemerkungImFeld, int(i))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(benchName("BM_BemerkungImKlassenlauf/", was).c_str(), BM_BemerkungImKlassenlauf, int(i))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return velto::bench::benchMain(argc, argv, FallVariable, einFall, anmelden);
}
