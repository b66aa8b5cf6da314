// The settings-driven entry window on a pupil whose eleven remark fields are filled: opening,
// moving to the next pupil (save, then open), and one keystroke in a field of 1,500
// characters with its space label refreshed. The moves report the syncs of each save
// ("Syncs"): every wait for the disk, whoever asks for it (our file access or Qt's).
#include "bench/common/BenchAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/settings/ui/EinstellungsFenster.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>

using namespace velto;

// Every sync of the process passes here on its way to the C library: the executable's
// definitions come before the library's for our code and for Qt's alike.
namespace {
std::atomic<long> syncs{0};

template <typename F>
F echt(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd)
{
    static const auto f = echt<int (*)(int)>("fsync");
    ++syncs;
    return f(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto f = echt<int (*)(int)>("fdatasync");
    ++syncs;
    return f(fd);
}

extern "C" int syncfs(int fd)
{
    static const auto f = echt<int (*)(int)>("syncfs");
    ++syncs;
    return f(fd);
}

namespace {

const char* const Abschnitt = "Zeugnis_G_ZZ3_JZ34";

struct Umgebung {
    Umgebung()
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
        g.KlSchuelerPos = 1;
    }
    QTemporaryDir dir;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
};

Umgebung& umgebung()
{
    static Umgebung* u = new Umgebung;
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
    int runde = 0;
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
        const long vor = syncs;
        f->GeheZuSchueler(naechster);
        gezaehlt += syncs - vor;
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

} // namespace
