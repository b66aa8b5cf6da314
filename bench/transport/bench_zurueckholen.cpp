// Restores of hostile backups and the start-up meeting a pipe, with the figures the suite does
// not rank: wall and processor time of one refusal, and how far the process's memory grew
// (maxrss, from the process's start: run one benchmark per process for a figure of its own).
//
//   build/bench/bench_zurueckholen --benchmark_filter=BM_BausteineZurueckholen300MiB
//
// BM_BausteineZurueckholen300MiB / BM_TrenndateiZurueckholen300MiB: "Bausteine zurückholen" and
//   "Trenndatei zurückholen" with a backup of the set's own index files and a record file of
//   300 MiB of zeros (packed with zlib's fixed codes, about 160-fold).
// BM_LetzteSicherungDreiMal500MiB: "Letzte Sicherung zurückholen" (the way out of a refused
//   change) with a backup of the data set whose DZSN.DAT, Bemerk.DAT and Trenn.DAT hold 500 MiB
//   of zeros each.
// BM_StartMitPipe: the start-up, with a named pipe at FspSt.DAT, Bemerk.PNT or Trenn.PNT.
#include "tests/common/RohArchiv.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Austausch.h"
#include "platform/zip/ZipArchiv.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/Pfade.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"
#include "shell/Register.h"
#include "shell/Sicherung.h"
#include "shell/Start.h"
#include "shell/menue/Menuebefehle.h"
#include "transport/Transport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

using namespace velto;

namespace {

double cpuSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double speicherMiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
}

// A data set of one class with two pupils, a text module and a hyphenation word, in a
// temporary folder ("Daten"), its key file in the program folder beside it.
struct Datensatz {
    QTemporaryDir tmp;
    QString prg = tmp.path() + QStringLiteral("/prg/");
    QString dat = tmp.path() + QStringLiteral("/Daten/");
    bool da = false;
    Datensatz()
    {
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.schule().setText(SchulSatz::S_NUMMER, QStringLiteral("1234"));
        b.schule().setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2025/26"));
        b.klasse(QStringLiteral("4a"), 4);
        b.schueler(QStringLiteral("4a"), QStringLiteral("Abel"), QStringLiteral("Eva"), QStringLiteral("W"));
        b.schueler(QStringLiteral("4a"), QStringLiteral("Busch"), QStringLiteral("Tom"), QStringLiteral("M"));
        b.baustein(QStringLiteral("A1"), QStringLiteral("ALLG"), QStringLiteral("Er arbeitet mit."),
                   QStringLiteral("Sie arbeitet mit."), QString(), QString());
        b.trennwort(QStringLiteral("Unterricht"), QStringLiteral("Un-ter-richt"));
        da = QDir().mkpath(dat) && QDir().mkpath(prg) && b.schreiben(dat, prg);
    }
};

void berichten(benchmark::State& state, double wand, double cpu, double speicherVorher, bool abgelehnt, int laeufe)
{
    state.counters["s_wall"] = wand / laeufe;
    state.counters["s_cpu"] = cpu / laeufe;
    state.counters["maxrss_growth_MiB"] = speicherMiB() - speicherVorher;
    if (!abgelehnt)
        state.SkipWithError("the hostile backup was taken back");
}

void dateiZurueckholen(benchmark::State& state, DateiSicherung art)
{
    const bool bausteine = art == DateiSicherung::Bausteine;
    const Datensatz d;
    if (!d.da) {
        state.SkipWithError("no data set");
        return;
    }
    const QString& prg = d.prg;
    const QString& dat = d.dat;
    VlGlobal g;
    g.PrgPfad = g.BasisPfad = prg;
    g.DatPfad = dat;
    ScriptedDialogsGuard dialoge;
    LadeDaten(g);
    const QString archiv = d.tmp.path() + QStringLiteral("/Sicherung.zip");
    QList<test::GepackterEintrag> e;
    const QStringList indexe = bausteine ? QStringList{QStringLiteral("Bemerk.PNT"), QStringLiteral("BemerkSl.PNT")}
                                         : QStringList{QStringLiteral("Trenn.PNT")};
    for (const QString& n : indexe)
        e << test::gepackterEintrag(n.toLatin1(), lesen(dat + n));
    e << test::nullenEintrag(bausteine ? "Bemerk.DAT" : "Trenn.DAT", quint64(300) << 20, Z_FIXED);
    schreiben(archiv, test::rohZip(e));
    const double speicher = speicherMiB();
    double wand = 0, cpu = 0;
    bool abgelehnt = true;
    int laeufe = 0;
    for (auto _ : state) {
        dialoge->answerFile(archiv);
        QElapsedTimer uhr;
        uhr.start();
        const double c = cpuSekunden();
        abgelehnt = !DateienZurueckholen(g, art) && abgelehnt;
        cpu += cpuSekunden() - c;
        wand += double(uhr.nsecsElapsed()) / 1e9;
        ++laeufe;
    }
    berichten(state, wand, cpu, speicher, abgelehnt, laeufe);
    AnwesenheitAbmelden(g);
}

void BM_BausteineZurueckholen300MiB(benchmark::State& state) { dateiZurueckholen(state, DateiSicherung::Bausteine); }
BENCHMARK(BM_BausteineZurueckholen300MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrenndateiZurueckholen300MiB(benchmark::State& state) { dateiZurueckholen(state, DateiSicherung::Trenndatei); }
BENCHMARK(BM_TrenndateiZurueckholen300MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LetzteSicherungDreiMal500MiB(benchmark::State& state)
{
    const Datensatz d;
    if (!d.da) {
        state.SkipWithError("no data set");
        return;
    }
    const QString& dat = d.dat;
    // The data set's own files, three of them of 500 MiB, as the backups folder's newest archive.
    QList<test::GepackterEintrag> e;
    for (const QString& n : QDir(dat).entryList(QDir::Files))
        if (n != QStringLiteral("DZSN.DAT") && n != QStringLiteral("Bemerk.DAT") && n != QStringLiteral("Trenn.DAT"))
            e << test::gepackterEintrag(n.toLatin1(), lesen(dat + n));
    for (const char* n : {"DZSN.DAT", "Bemerk.DAT", "Trenn.DAT"})
        e << test::nullenEintrag(n, quint64(500) << 20, Z_FIXED);
    QDir().mkpath(dat + QStringLiteral("sicherungen"));
    schreiben(dat + QStringLiteral("sicherungen/Z26_1234_151125.ZIP"), test::rohZip(e));
    // The refused change it would take the place of.
    const QString journal = JournalName(true, QStringLiteral("FREMD9"));
    schreiben(dat + journal, "velto-journal 2\n");
    const double speicher = speicherMiB();
    double wand = 0, cpu = 0;
    bool abgelehnt = true;
    int laeufe = 0;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        const double c = cpuSekunden();
        QString meldung;
        abgelehnt = !SicherungStattAenderung(QDir::cleanPath(dat), journal, &meldung) && abgelehnt;
        cpu += cpuSekunden() - c;
        wand += double(uhr.nsecsElapsed()) / 1e9;
        ++laeufe;
    }
    berichten(state, wand, cpu, speicher, abgelehnt, laeufe);
}
BENCHMARK(BM_LetzteSicherungDreiMal500MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The start-up from the start folder to the data set ready, a named pipe at the file given.
void BM_StartMitPipe(benchmark::State& state)
{
    static const char* dateien[] = {"FspSt.DAT", "Bemerk.PNT", "Trenn.PNT"};
    const QString datei = QString::fromLatin1(dateien[state.range(0)]);
    state.SetLabel(datei.toStdString());
    double wand = 0, cpu = 0;
    int laeufe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Datensatz d;
        const QString& prg = d.prg;
        const QString& dat = d.dat;
        TclasszSchreiben(prg, dat, QString());
        QFile::remove(dat + datei);
        ::mkfifo(QFile::encodeName(dat + datei).constData(), 0644);
        VlGlobal g;
        g.PrgPfad = g.BasisPfad = prg;
        g.Heute = [] { return QDate(2026, 3, 2); };
        ScriptedDialogsGuard dialoge;
        // The maintenance commands the start-up runs, as the program registers them.
        BefehlsRegister befehle;
        WartungsbefehleAnmelden(g, befehle, {}, {});
        FensterRegister fenster;
        StartFenster f;
        f.auswahl = [](VlGlobal& gg, const QStringList& k) {
            AuswahlUebernehmen(gg, k.first());
            return AuswahlErgebnis::Gewaehlt;
        };
        f.passwort = [](VlGlobal&) { return true; };
        f.druckerVorhanden = [] { return true; };
        f.befehle = &befehle;
        f.fenster = &fenster;
        state.ResumeTiming();
        QElapsedTimer uhr;
        uhr.start();
        const double c = cpuSekunden();
        Startvorgang(g, f);
        cpu += cpuSekunden() - c;
        wand += double(uhr.nsecsElapsed()) / 1e9;
        ++laeufe;
        state.PauseTiming();
        AnwesenheitAbmelden(g);
        state.ResumeTiming();
    }
    state.counters["s_wall"] = wand / laeufe;
    state.counters["s_cpu"] = cpu / laeufe;
}
BENCHMARK(BM_StartMitPipe)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
