// The settings-driven entry window on a pupil whose eleven remark fields are filled: opening,
// moving to the next pupil (save, then open), and one keystroke in a field of 1,500
// characters with its space label refreshed. The moves report the syncs of each save
// ("Syncs"): every wait for the disk, whoever asks for it (our file access or Qt's).
//
// A large school's data folder: the same window with 0, 5,000 and 20,000 remark files of other
// classes beside the class's files (the argument; the save of one field also with 65,534): the
// first save of a pupil who has no remark file yet, opening the window on such a pupil (the move
// to him), and a save of one edited field. Each reports the listings of the data folder ("Listungen"), the looks at the folder the
// data set holds (fstat of a descriptor of it, "OrdnerFstat": each a round trip on a network
// share), the file folders looked up from a path ("Pfade") and the syncs of one operation. The second argument: 1 for a folder on a disk of this machine, where a watch keeps
// the folder's reading true between operations; 0 for a network share, where no watch hears of
// other machines' changes and each operation reads the folder once. Each step is a function of its own, so that callgrind counts one kind of step:
//   valgrind --tool=callgrind --toggle-collect='*schrittErstesSpeichern*' \
//       build/bench/bench_entry --benchmark_filter='BM_ErstesSpeichern/20000'
// (schrittZuSchuelerOhneDateien, schrittEinFeldSpeichern, schrittNeuerSchueler likewise); the
// total divided by the iterations is one step, or one profile per step with --dump-after. A move's save alone, one profile per move:
//   valgrind --tool=callgrind --toggle-collect='velto::EingabeFenster::GeheZuSchueler(int)' \
//       --dump-after='velto::EingabeFenster::GeheZuSchueler(int)' \
//       build/bench/bench_entry --benchmark_filter='BM_NaechsterSchuelerEinFeld$'
// (the first moves of a run warm up; later ones are alike).
// The system calls of one step: each measured step stands between two markers (an access(2) of
// a name no file has, "velto-schritt-anfang" and "velto-schritt-ende"), which strace shows, so
// that the calls between them are one step's:
//   strace -f -o spur.txt build/bench/bench_entry --benchmark_filter='BM_EinFeldSpeichern/andere:0/lokal:1'
//   python3 bench/common/schritte.py spur.txt
#include "bench/common/BenchAnwendung.h"
#include "bench/common/GrosserOrdner.h"
#include "tests/common/Systemaufrufe.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "masterdata/SchuelerDaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/entry/Aufnahme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace velto;

namespace {

// The markers around a measured step (see above).
void marke(const char* name) { [[maybe_unused]] const int r = ::access(name, F_OK); }
struct Schritt {
    Schritt() { marke("velto-schritt-anfang"); }
    ~Schritt() { marke("velto-schritt-ende"); }
};

const char* const Abschnitt = "Zeugnis_G_ZZ3_JZ34";

struct Umgebung {
    explicit Umgebung(int andere = 0)
    {
        bench::benchAnwendung<QApplication>("bench_entry");
        const QString daten = dir.path() + QStringLiteral("/daten/");
        const QString prg = dir.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 0; i < 25; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        b.schreiben(daten, prg);
        if (!bench::AndereBemerkungsdateienAnlegen(daten, andere)) {
            std::fprintf(stderr, "bench_entry: the other files cannot be written into %s\n", qPrintable(daten));
            std::exit(1);
        }
        for (const char* n : {"MASKE", "HMSK.dat", "SCHL.DAT", "SCHL.PNT"}) {
            QFile::remove(prg + QLatin1String(n));
            const QString quelle = QStringLiteral(VELTO_PROGRAMMORDNER) + QLatin1String(n);
            if (!QFile::copy(quelle, prg + QLatin1String(n))) {
                // Without the masks the window has no fields: say so instead of crashing later.
                std::fprintf(stderr, "bench_entry: %s cannot be copied (is the program folder built?)\n",
                             qPrintable(quelle));
                std::exit(1);
            }
        }
        TextDateiSchreiben(prg + QStringLiteral("F_Einstellung.txt"),
                           QString::fromUtf8("[Zeugnis_G_ZZ3_JZ34]\n16.0,3.5\n16.0,3.0\n12.5,1.2\n12.5,3.0\n"
                                             "12.5,3.0\n12.5,3.0\n12.5,1.5\n12.5,2.5\n12.5,1.5\n16.0,3.0\n"
                                             "12.5,1.5\nnotenfelderAnzeigen=1\n")
                               .split('\n'));
        g.DatPfad = daten;
        g.PrgPfad = prg;
        LadeDaten(g);
        TextListe liste;
        SchuelerInListe(g, 1, liste);
        // Every pupil gets eleven filled remark files.
        for (int pos = 1; pos <= 3; ++pos) {
            g.KlSchuelerPos = qint16(pos);
            EinstellungsFenster f(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
            f.laden(0, QString::fromLatin1(Abschnitt));
            for (int i = 0; i < 11; ++i)
                f.feld(i)->control()->setText(QStringLiteral("Sie arbeitet sorgfältig und hilft anderen gern. ").repeated(3));
            f.beenden();
        }
        // Each saved once more as the window holds it, so that a measured save writes only
        // what its round changed.
        for (int pos = 1; pos <= 3; ++pos) {
            g.KlSchuelerPos = qint16(pos);
            EinstellungsFenster f(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
            f.laden(0, QString::fromLatin1(Abschnitt));
            f.speichern();
        }
        g.KlSchuelerPos = 1;
    }
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

// The data set with `andere` other files in its folder, made once per program.
Umgebung& umgebung(int andere = 0)
{
    static std::map<int, Umgebung*> umgebungen;
    Umgebung*& u = umgebungen[andere];
    if (!u)
        u = new Umgebung(andere);
    return *u;
}

void BM_FensterOeffnen(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        u.g.KlSchuelerPos = 1;
        EinstellungsFenster f(u.g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
        f.laden(0, QString::fromLatin1(Abschnitt));
        f.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(f.feld(10));
    }
}
BENCHMARK(BM_FensterOeffnen)->Unit(benchmark::kMillisecond);

// Moves to the next pupil (save and close this one, then open the window on the next one, as
// the dispatcher does) after `geaendert` of the eleven filled fields were edited; the syncs of
// the saves are counted.
void weiter(benchmark::State& state, int geaendert)
{
    Umgebung& u = umgebung();
    u.g.KlSchuelerPos = 1;
    auto f = std::make_unique<EinstellungsFenster>(u.g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    f->laden(0, QString::fromLatin1(Abschnitt));
    f->show();
    int pos = 1;
    // Every round of every run writes a text the fields have not held before.
    static int runde = 0;
    long gezaehlt = 0;
    for (auto _ : state) {
        if (geaendert > 0) {
            state.PauseTiming();
            ++runde;
            for (int i = 0; i < geaendert; ++i)
                f->feld(i)->control()->setText(
                    QStringLiteral("Runde %1: Sie arbeitet sorgfältig. ").arg(runde).repeated(3));
            state.ResumeTiming();
        }
        const int naechster = pos == 3 ? 1 : pos + 1;
        const long vor = testing::aufrufe().syncs;
        {
            const Schritt schritt;
            f->GeheZuSchueler(naechster);
        }
        gezaehlt += testing::aufrufe().syncs - vor;
        u.g.KlSchuelerPos = qint16(naechster);
        f = std::make_unique<EinstellungsFenster>(u.g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
        f->laden(0, QString::fromLatin1(Abschnitt));
        f->show();
        QApplication::processEvents();
        pos = naechster;
    }
    state.counters["Syncs"] = benchmark::Counter(double(gezaehlt), benchmark::Counter::kAvgIterations);
}

// Next pupil without an edit: nothing differs, nothing is written.
void BM_NaechsterSchueler(benchmark::State& state) { weiter(state, 0); }
BENCHMARK(BM_NaechsterSchueler)->Unit(benchmark::kMillisecond);

// Next pupil after an edit of one field: its remark file and the record change, the ten other
// remark files stay as they are.
void BM_NaechsterSchuelerEinFeld(benchmark::State& state) { weiter(state, 1); }
BENCHMARK(BM_NaechsterSchuelerEinFeld)->Unit(benchmark::kMillisecond);

// Next pupil after an edit of two fields: two remark files and the record change.
void BM_NaechsterSchuelerZweiFelder(benchmark::State& state) { weiter(state, 2); }
BENCHMARK(BM_NaechsterSchuelerZweiFelder)->Unit(benchmark::kMillisecond);

// Next pupil after an edit of every field: the save replaces all eleven remark files of the
// pupil as one journalled change before the next window opens.
void BM_NaechsterSchuelerElfDateien(benchmark::State& state) { weiter(state, 11); }
BENCHMARK(BM_NaechsterSchuelerElfDateien)->Unit(benchmark::kMillisecond);

void BM_Tastendruck(benchmark::State& state)
{
    Umgebung& u = umgebung();
    u.g.KlSchuelerPos = 1;
    EinstellungsFenster f(u.g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    f.laden(0, QString::fromLatin1(Abschnitt));
    f.show();
    TextControl* tc = f.feld(0)->control();
    tc->setText(QStringLiteral("Lena liest gern und viel. ").repeated(58).left(1500));
    tc->setFocus();
    tc->setSelStart(750);
    for (auto _ : state) {
        QTest::keyClick(tc, 'a');
        state.PauseTiming();
        if (tc->text().size() > 1600)
            tc->setText(QStringLiteral("Lena liest gern und viel. ").repeated(58).left(1500)), tc->setSelStart(750);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Tastendruck)->Unit(benchmark::kMicrosecond);

// --- A large school's data folder ---

// Pupil 10 has no remark file before each first save (his files are removed between the
// rounds); pupil 11 never has one.
constexpr int OhneDateien = 10;
constexpr int NieGespeichert = 11;

std::unique_ptr<EinstellungsFenster> fensterAuf(VlGlobal& g, int pos)
{
    g.KlSchuelerPos = qint16(pos);
    auto f = std::make_unique<EinstellungsFenster>(g, ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    f->laden(0, QString::fromLatin1(Abschnitt));
    f->show();
    QApplication::processEvents();
    return f;
}

// The remark files of the class's pupil `pos`.
QStringList bemerkungsdateien(const VlGlobal& g, int pos)
{
    return QDir(g.DatPfad).entryList({QStringLiteral("J_3a_%1_*").arg(pos)}, QDir::Files);
}

// The steps measured, one function each for callgrind's --toggle-collect (never merged with
// another of the same code).
[[gnu::noipa]] bool schrittErstesSpeichern(EinstellungsFenster& f) { return f.speichern(); }
[[gnu::noipa]] std::unique_ptr<EinstellungsFenster> schrittZuSchuelerOhneDateien(VlGlobal& g)
{
    return fensterAuf(g, NieGespeichert);
}
[[gnu::noipa]] bool schrittEinFeldSpeichern(EinstellungsFenster& f) { return f.speichern(); }

// A folder on a disk of this machine (watched) or as on a network share, for one benchmark.
struct Ortlich {
    explicit Ortlich(bool ja) { OrdnerBeobachtenErlauben(ja); }
    ~Ortlich() { OrdnerBeobachtenErlauben(true); }
};

void zaehlerSetzen(benchmark::State& state, const testing::Aufrufe& gezaehlt)
{
    state.counters["Listungen"] = benchmark::Counter(double(gezaehlt.listungen), benchmark::Counter::kAvgIterations);
    state.counters["Syncs"] = benchmark::Counter(double(gezaehlt.syncs), benchmark::Counter::kAvgIterations);
    state.counters["OrdnerFstat"] = benchmark::Counter(double(gezaehlt.ordnerStats), benchmark::Counter::kAvgIterations);
    state.counters["Pfade"] = benchmark::Counter(double(gezaehlt.pfade), benchmark::Counter::kAvgIterations);
}

// The first save of a pupil who has no remark file: the window shows him with empty fields,
// the save writes his eleven files.
void BM_ErstesSpeichern(benchmark::State& state)
{
    Umgebung& u = umgebung(int(state.range(0)));
    const Ortlich ortlich(state.range(1) != 0);
    testing::ordnerZaehlen(u.g.DatPfad);
    testing::Aufrufe gezaehlt;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& n : bemerkungsdateien(u.g, OhneDateien))
            QFile::remove(u.g.DatPfad + n);
        auto f = fensterAuf(u.g, OhneDateien);
        state.ResumeTiming();
        const testing::Aufrufe vor = testing::aufrufe();
        bool ok = false;
        {
            const Schritt schritt;
            ok = schrittErstesSpeichern(*f);
        }
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        state.PauseTiming();
        f.reset();
        if (!ok || bemerkungsdateien(u.g, OhneDateien).size() != 11) {
            state.SkipWithError("the first save did not write the pupil's eleven files");
            break;
        }
        state.ResumeTiming();
    }
    zaehlerSetzen(state, gezaehlt);
}
BENCHMARK(BM_ErstesSpeichern)->ArgsProduct({{0, 5000, 20000}, {1, 0}})->ArgNames({"andere", "lokal"})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The move to a pupil who has no remark file: the window opened on him.
void BM_ZuSchuelerOhneDateien(benchmark::State& state)
{
    Umgebung& u = umgebung(int(state.range(0)));
    const Ortlich ortlich(state.range(1) != 0);
    testing::ordnerZaehlen(u.g.DatPfad);
    testing::Aufrufe gezaehlt;
    for (auto _ : state) {
        const testing::Aufrufe vor = testing::aufrufe();
        std::unique_ptr<EinstellungsFenster> f;
        {
            const Schritt schritt;
            f = schrittZuSchuelerOhneDateien(u.g);
        }
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    if (!bemerkungsdateien(u.g, NieGespeichert).isEmpty())
        state.SkipWithError("the pupil got remark files");
    zaehlerSetzen(state, gezaehlt);
}
BENCHMARK(BM_ZuSchuelerOhneDateien)->ArgsProduct({{0, 5000, 20000}, {1, 0}})->ArgNames({"andere", "lokal"})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A save after one of a pupil's eleven filled fields was edited. One save before the steps: the
// reading of the folder, which a watch keeps between saves, is made and put in order once, as
// the first save after a load makes it. Reports the names of the folder looked at per save
// ("Namen", OrdnerNamenBesucht).
void BM_EinFeldSpeichern(benchmark::State& state)
{
    Umgebung& u = umgebung(int(state.range(0)));
    const Ortlich ortlich(state.range(1) != 0);
    testing::ordnerZaehlen(u.g.DatPfad);
    testing::Aufrufe gezaehlt;
    // Every round of every run writes a text the field has not held before.
    static int runde = 0;
    {
        auto f = fensterAuf(u.g, 1);
        f->feld(0)->control()->setText(QStringLiteral("Vorab %1: Sie arbeitet sorgfältig. ").arg(++runde).repeated(3));
        if (!f->speichern()) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    quint64 namen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = fensterAuf(u.g, 1);
        f->feld(0)->control()->setText(QStringLiteral("Runde %1: Sie arbeitet sorgfältig. ").arg(++runde).repeated(3));
        state.ResumeTiming();
        const testing::Aufrufe vor = testing::aufrufe();
        const quint64 namenVor = OrdnerNamenBesucht();
        bool ok = false;
        {
            const Schritt schritt;
            ok = schrittEinFeldSpeichern(*f);
        }
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        namen += OrdnerNamenBesucht() - namenVor;
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    zaehlerSetzen(state, gezaehlt);
    state.counters["Namen"] = benchmark::Counter(double(namen), benchmark::Counter::kAvgIterations);
}
// With 65,534 other files too: a save costs what its own names cost, whatever else the folder holds.
BENCHMARK(BM_EinFeldSpeichern)->ArgsProduct({{0, 5000, 20000, 65534}, {1, 0}})->ArgNames({"andere", "lokal"})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// --- A new pupil ---

// Pupils added one after another to a class of 25, as the pupil editor adds them ("neu" on the
// form filled from the pupil shown): his record, his class's list and the pupils' index as one
// change, then his class shown with him. Each add is one step; the first ones warm up, the
// others are alike (a steady run). Reports the looks at the data folder ("OrdnerFstat"), its
// listings and the syncs of one add.
[[gnu::noipa]] bool schrittNeuerSchueler(VlGlobal& g, const SchuelerMaske& m)
{
    return SchuelerNeu(g, m, nullptr) == NeuErgebnis::Gespeichert;
}

void BM_NeuerSchueler(benchmark::State& state)
{
    // A data set of its own: the pupils added stay in it.
    static Umgebung* eigene = nullptr;
    if (!eigene)
        eigene = new Umgebung(0);
    Umgebung& u = *eigene;
    const Ortlich ortlich(state.range(0) != 0);
    testing::ordnerZaehlen(u.g.DatPfad);
    testing::Aufrufe gezaehlt;
    static int nummer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SchuelerMaske m;
        if (!testing::ImEditorAusgefuellt(u.g, 1, QStringLiteral("Neu%1").arg(++nummer), m)) {
            state.SkipWithError("the pupil shown cannot be shown");
            break;
        }
        u.dialoge->clear();
        state.ResumeTiming();
        const testing::Aufrufe vor = testing::aufrufe();
        bool ok = false;
        {
            const Schritt schritt;
            ok = schrittNeuerSchueler(u.g, m);
        }
        gezaehlt = gezaehlt + (testing::aufrufe() - vor);
        if (!ok) {
            state.SkipWithError("the new pupil was not added");
            break;
        }
    }
    zaehlerSetzen(state, gezaehlt);
}
// A class holds at most 172 pupils: a fixed number of adds keeps every run within it.
BENCHMARK(BM_NeuerSchueler)->ArgNames({"lokal"})->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
