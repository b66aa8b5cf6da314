// The backup at the end of a run on a large school's data set (32,767 pupils in 200 classes, two
// remark files of 2 KiB for each of the first pupils: 20,000 or 65,534 of them) while a colleague
// saves a pupil in a loop, a program of its own on the same data folder: how long the backup
// takes, how long it holds the data set's write lock, and the longest a colleague's save takes
// meanwhile against his saves without a backup (the wait the backup costs him), and what he was
// told if he waited long enough to be asked. The backup is then taken back through the program's
// own restore, which must bring back every pupil and every remark file.
//
//   build/bench/bench_sicherung
//
// The backup at the end and "Daten sichern" on the large data set of 2,000 pupils, nobody else
// on it: a fixed number of rounds of each runs in sicherungAmEnde and datenSichern, so that
// callgrind counts the same work in any build:
//   valgrind --tool=callgrind --toggle-collect='*sicherungAmEnde*' --toggle-collect='*datenSichern*' \
//       build/bench/bench_sicherung --benchmark_filter=BM_SicherungenGezaehlt
// and callgrind_annotate --inclusive=yes gives each one's total; divided by the rounds, one backup.
#include "bench/common/EigenerProzess.h"
#include "bench/common/GrosserDatensatz.h"
#include "entry/ZweiFelder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "reporttext/Bemerkungsdateien.h"
#include "shell/Sicherung.h"
#include "transport/Transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace velto;

namespace {

constexpr char FallVariable[] = "VELTO_BENCH_SICHERUNG";
const QDate Heute(2025, 12, 1);

// The colleague, in a process of his own (`fall`: "<data>|<program>|<stop file>"): opens the data
// set, says "geladen", then saves pupil 1 of the first class (his record and two remark files, as
// an entry window does) again and again until the stop file is there, each save timed. Then one
// line: the longest save, the median one, the saves, and the boxes he was shown.
int kollege(const QString& fall)
{
    int argc = 1;
    char name[] = "bench_sicherung";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList teile = fall.split(QLatin1Char('|'));
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = teile.value(0);
    g.PrgPfad = teile.value(1);
    g.BasisPfad = g.PrgPfad;
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    testing::StilleListe liste;
    if (!SchuelerInListe(g, 1, liste))
        return 5;
    std::printf("geladen\n");
    std::fflush(stdout);
    const FensterBeschreibung b = testing::ZweiFelder();
    EingabeZeugnis z(g, b);
    QList<double> zeiten;
    for (int n = 1; !QFile::exists(teile.value(2)); ++n) {
        QElapsedTimer uhr;
        uhr.start();
        if (!testing::WieEinFensterZeigen(g, z, 1))
            return 6;
        g.ZeugnisTeile[3] = QString::number(n).rightJustified(30, QLatin1Char('0'));
        const QByteArray nr = QByteArray::number(n);
        QString fehler;
        if (!z.speichern({"{\\rtf1 Stand " + nr + " 0}", "{\\rtf1 Stand " + nr + " 1}"}, {false, false}, {}, &fehler))
            return 7;
        zeiten << double(uhr.nsecsElapsed()) / 1e6;
    }
    QList<double> sortiert = zeiten;
    std::sort(sortiert.begin(), sortiert.end());
    QStringList boxen;
    for (const MessageRequest& m : dialoge->messages())
        boxen << m.text.simplified();
    std::printf("%.3f %.3f %lld %s\n", sortiert.isEmpty() ? 0.0 : sortiert.last(),
                sortiert.isEmpty() ? 0.0 : sortiert.at(sortiert.size() / 2), qlonglong(zeiten.size()),
                qPrintable(boxen.join(QStringLiteral(" | "))));
    std::fflush(stdout);
    AnwesenheitAbmelden(g);
    return 0;
}

// The remark files of the first pupils of the large data set, two of 2 KiB each, up to `anzahl`
// in all (written once, kept for the next run).
bool bemerkungenAnlegen(VlGlobal& g, int anzahl)
{
    static int angelegt = 0;
    SatzDatei schueler;
    if (!schueler.oeffnen(DateiImOrdner(g.DatPfad, QStringLiteral("DZSN.DAT")), SchuelerSatz::Laenge, true))
        return false;
    const QByteArray inhalt = "{\\rtf1 " + QByteArray(2048 - 9, 'x') + "}";
    int n = 0;
    for (int k = 1; k <= g.KlVerzAnzahl && n < anzahl; ++k) {
        qint16 schuelerZahl = 0;
        KlOrdnung ordnung;
        if (!KlListeLesen(g, g.KlVerzSatzNr[size_t(k)], schuelerZahl, ordnung, g.KlListeCodes))
            return false;
        for (int pos = 1; pos <= schuelerZahl && n < anzahl; ++pos) {
            SchuelerSatz s;
            if (!schueler.lesen(g.KlListeCodes[size_t(pos)], s))
                return false;
            for (int feld = 0; feld < 2 && n < anzahl; ++feld, ++n) {
                if (n < angelegt)
                    continue;
                QFile f(MitSchraegstrich(g.DatPfad)
                        + BemerkungsdateiName(QStringLiteral("J"), g.KlVerzName[size_t(k)].trimmed(), pos,
                                              s.text(SchuelerSatz::FAMILIENNAME), feld));
                if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
                    return false;
            }
        }
    }
    angelegt = std::max(angelegt, n);
    return n == anzahl;
}

qint64 g_sperreBis = -1; // when the backup gave the lock back, on its clock
QElapsedTimer g_uhr;

void BM_SicherungWaehrendEinKollegeSpeichert(benchmark::State& state)
{
    const int bemerkungen = int(state.range(0));
    bench::DatensatzOrdner& d = bench::DatensatzOrdner::hoechstzahl();
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.Heute = [] { return Heute; };
    if (!d.laden(g) || !bemerkungenAnlegen(g, bemerkungen)) {
        state.SkipWithError("the data set could not be written");
        return;
    }
    QTemporaryDir arbeit;
    double sicherungMs = 0, sperreMs = 0, langsamsteMs = 0, ueblichMs = 0, speicherungen = 0;
    QString gesagt;
    bool ganz = false;
    for (auto _ : state) {
        const QString stop = arbeit.filePath(QStringLiteral("stop"));
        QFile::remove(stop);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FallVariable), d.datPfad + QLatin1Char('|') + d.prgPfad + QLatin1Char('|') + stop);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {});
        if (!p.waitForReadyRead(600'000)) {
            state.SkipWithError("the colleague did not start");
            return;
        }
        // He saves for a while before the backup, and after it.
        QThread::msleep(2000);
        g_uhr.start();
        g_sperreBis = -1;
        DatensatzstandSchritt = [](const QString& datei) {
            if (datei.isEmpty())
                g_sperreBis = g_uhr.elapsed();
        };
        dialoge->clear();
        const bool gemacht = AutomatischeSicherung(g, Heute);
        sicherungMs = double(g_uhr.elapsed());
        sperreMs = double(g_sperreBis);
        DatensatzstandSchritt = nullptr;
        state.SetIterationTime(sicherungMs / 1000);
        QThread::msleep(2000);
        QFile(stop).open(QIODevice::WriteOnly);
        if (!p.waitForFinished(600'000) || p.exitCode() != 0 || !gemacht) {
            state.SkipWithError(gemacht ? "the colleague's saves failed" : "no backup made");
            return;
        }
        const QString zeile = QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
        langsamsteMs = zeile.section(QLatin1Char(' '), 0, 0).toDouble();
        ueblichMs = zeile.section(QLatin1Char(' '), 1, 1).toDouble();
        speicherungen = zeile.section(QLatin1Char(' '), 2, 2).toDouble();
        gesagt = zeile.section(QLatin1Char(' '), 3);

        // Taken back whole: every pupil, every remark file.
        VlGlobal h;
        h.PrgPfad = d.prgPfad;
        h.BasisPfad = d.prgPfad;
        QString ordner = arbeit.filePath(QStringLiteral("zurueck"));
        QDir(ordner).removeRecursively();
        ganz = DatensatzEntpacken(h, SicherungsPfad(g, Heute), ordner, {}) == EntpackErgebnis::Entpackt
            && LadeDaten(h) == LadeErgebnis::Geladen && h.DZSN.Anzahl == g.DZSN.Anzahl
            && QDir(ordner).entryList({QStringLiteral("*.RTF")}, QDir::Files).size() == bemerkungen;
        AnwesenheitAbmelden(h);
    }
    state.counters["sicherung_ms"] = sicherungMs;
    state.counters["sperre_ms"] = sperreMs;
    state.counters["kollege_laengste_ms"] = langsamsteMs;
    state.counters["kollege_ueblich_ms"] = ueblichMs;
    state.counters["kollege_speicherungen"] = speicherungen;
    state.counters["ganz_zurueck"] = ganz ? 1 : 0;
    state.SetLabel(gesagt.isEmpty() ? "the colleague was shown no box" : ("the colleague was told: " + gesagt).toStdString());
    AnwesenheitAbmelden(g);
}

constexpr int GezaehlteRunden = 3;

// The backup at the end, `runden` times; false when one was not made.
[[gnu::noinline]] bool sicherungAmEnde(VlGlobal& g, int runden)
{
    bool ok = true;
    for (int i = 0; i < runden; ++i)
        ok = AutomatischeSicherung(g, Heute) && ok;
    return ok;
}

// "Daten sichern" into each of `archive` (none there before).
[[gnu::noinline]] bool datenSichern(VlGlobal& g, const QStringList& archive)
{
    bool ok = true;
    for (const QString& a : archive)
        ok = DatensatzPacken(g, a) && ok;
    return ok;
}

void BM_SicherungenGezaehlt(benchmark::State& state)
{
    bench::DatensatzOrdner& d = bench::DatensatzOrdner::get();
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.Heute = [] { return Heute; };
    if (!d.ok || !d.laden(g)) {
        state.SkipWithError("the data set could not be written");
        return;
    }
    QTemporaryDir ziel;
    bool ok = true;
    for (auto _ : state) {
        QStringList archive;
        for (int i = 0; i < GezaehlteRunden; ++i) {
            archive << ziel.filePath(QStringLiteral("Sicherung%1.zip").arg(i));
            QFile::remove(archive.last());
        }
        ok = sicherungAmEnde(g, GezaehlteRunden) && ok;
        ok = datenSichern(g, archive) && ok;
    }
    if (!ok)
        state.SkipWithError(qPrintable(QStringLiteral("a backup was not made: ") + dialoge->lastMessage().text));
    state.counters["runden"] = GezaehlteRunden;
    AnwesenheitAbmelden(g);
}

int einFall(const QString& fall) { return kollege(fall); }

void anmelden()
{
    benchmark::RegisterBenchmark("BM_SicherungWaehrendEinKollegeSpeichert", BM_SicherungWaehrendEinKollegeSpeichert)
        ->Arg(20000)
        ->Arg(65534)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_SicherungenGezaehlt", BM_SicherungenGezaehlt)->Unit(benchmark::kMillisecond)->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    return velto::bench::benchMain(argc, argv, FallVariable, einFall, anmelden);
}
