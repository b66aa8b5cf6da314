// Packing the large data set into a transport archive, measured in the same run against the
// system's "zip -r" on the same files (skipped with a message where zip is not installed).
// The counter "ratio" is our time over zip's; it should stay at or below 1.5.
//
// Returned class archives built to cost: one whose AUSZUG.SUM unpacks to 443 MB, one with
// 60,000 entries named like remark files of pupils it does not hold. Each is read back into
// the central data set and unpacked by the teacher's command; CPU time per run, and a run that
// writes anything of the central data set but its memory of the archives read is an error.
// Archives refused: a class archive whose DZSN.DAT is 500 MB of zeros (an honest zip bomb),
// and one whose directory points 60,000 remark entries at the bytes of one entry; each
// refused by the read-back and the teacher's unpack, the goal well within a second of CPU.
//
// A class of 35 pupils read back from its folder as a coordinator meets it: the teacher wrote
// grades and a remark for 30 pupils, each with the program's first save of the pupil, the centre
// changed the other five. A fixed number of rounds runs in einlesenDurchlauf, so that callgrind
// counts the same work in any build:
//   valgrind --tool=callgrind --toggle-collect='*einlesenDurchlauf*' \
//       build/bench/bench_transport --benchmark_filter=BM_FuenfunddreissigSchuelerEinlesen
// and the total it collects, divided by the rounds, is one read-back.
//
// The export of such a class into an archive (the coordinator's "Ausspielen"), a fixed number
// of rounds in ausgebenDurchlauf, each into an archive of a new name, with 0 or 20,000 remark
// files of other classes beside the class's (the argument); one export before the rounds, as the
// first after a load, makes the folder's reading that a watch keeps. One export:
//   valgrind --tool=callgrind --toggle-collect='*ausgebenDurchlauf*' \
//       build/bench/bench_transport --benchmark_filter='BM_KlasseAusgeben/20000'
// the total divided by the rounds. Reports the names of the folder looked at per export
// ("Namen", OrdnerNamenBesucht). Its system calls between the markers:
//   strace -f -o spur.txt build/bench/bench_transport --benchmark_filter=BM_KlasseAusgeben
//   python3 bench/common/schritte.py spur.txt
#include "common/BenchAnwendung.h"
#include "common/GrosserDatensatz.h"
#include "common/GrosserOrdner.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/testing/DatensatzBauer.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "transport/Transport.h"
#include "transport/Transportnamen.h"
#include "tests/common/RohArchiv.h"

#include <QDirIterator>
#include <functional>
#include <QMap>
#include <time.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

QStringList datenDateien(const QString& ordner)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (velto::InArchivAufnehmen(fi.fileName()))
            out << fi.absoluteFilePath();
    return out;
}

void BM_DatensatzPackenGegenZip(benchmark::State& state)
{
    auto& d = velto::bench::DatensatzOrdner::get();
    if (!d.ok) {
        state.SkipWithError("the large data set could not be written");
        return;
    }
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("zip is not installed: no comparison");
        return;
    }
    const QStringList dateien = datenDateien(d.datPfad);
    const QString unser = d.tmp.filePath("unser.zip");
    const QString ihres = d.tmp.filePath("zip.zip");
    qint64 unsereNs = 0, zipNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (velto::ArchivSicherSchreiben(unser, d.datPfad, dateien, {}) != 0) {
            state.SkipWithError("packing failed");
            return;
        }
        unsereNs += t.nsecsElapsed();

        state.PauseTiming();
        QFile::remove(ihres);
        QElapsedTimer z;
        z.start();
        QProcess p;
        p.setWorkingDirectory(d.datPfad);
        p.start(zip, {QStringLiteral("-r"), QStringLiteral("-q"), ihres, QStringLiteral(".")});
        p.waitForFinished(-1);
        zipNs += z.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["files"] = double(dateien.size());
    state.counters["MB_zip"] = double(QFileInfo(unser).size()) / 1e6;
    state.counters["ours_ms"] = double(unsereNs) / 1e6 / double(state.iterations());
    state.counters["zip_ms"] = double(zipNs) / 1e6 / double(state.iterations());
    state.counters["ratio"] = zipNs > 0 ? double(unsereNs) / double(zipNs) : 0.0;
}
BENCHMARK(BM_DatensatzPackenGegenZip)->Unit(benchmark::kMillisecond)->Iterations(5);

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below a folder but the data folder's memory of the archives read.
QMap<QString, QByteArray> stand(const QString& ordner)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!velto::IstVerwaltungsdatei(QFileInfo(p).fileName()) && QFileInfo(p).fileName() != QLatin1String("RUECKSPL.TXT"))
            m.insert(QDir(ordner).relativeFilePath(p), lesen(p));
    }
    return m;
}

// A central data set with class 5a of 30 pupils, and the class as exported into `klasse`.
struct Zentrale {
    QTemporaryDir tmp;
    QString daten = tmp.filePath("daten/"), klasse = tmp.filePath("klasse/"), stick = tmp.filePath("stick/");
    velto::VlGlobal g;
    velto::ScriptedDialogsGuard dialoge;
    velto::ScriptedVolumesGuard medien;
    bool ok = false;

    Zentrale()
    {
        for (const QString& o : {daten, klasse, stick})
            QDir().mkpath(o);
        medien.list = {velto::Volume{stick, QStringLiteral("STICK"), velto::VolumeType::Removable}};
        velto::DatensatzBauer b;
        b.klasse(QStringLiteral("5a"), 5);
        for (int i = 0; i < 30; ++i)
            b.schueler(QStringLiteral("5a"), QStringLiteral("Name%1").arg(i), QStringLiteral("Kim"), QStringLiteral("W"));
        if (!b.schreiben(daten))
            return;
        g.DatPfad = g.PrgPfad = g.BasisPfad = daten;
        if (velto::LadeDaten(g) != velto::LadeErgebnis::Geladen)
            return;
        velto::KlassenQuelle q;
        QString fehler;
        if (!velto::KlassenQuelleLesen(g, 1, q, &fehler))
            return;
        // Written and recorded as the export does it, so that a read-back knows its starting state.
        const velto::KlassenAuszug a = velto::KlassenAuszugBauen(q, true);
        ok = velto::KlassenAuszugSchreiben(daten, a, klasse, nullptr)
             && velto::KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler);
    }

    // The class's files with `dazu` as an archive on the stick; `ersetzt` replaces a file's data.
    bool archiv(const QString& pfad, const QMap<QByteArray, QByteArray>& ersetzt, int weitere)
    {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(pfad).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!za)
            return false;
        QList<QByteArray> daten; // kept until the archive is written
        auto hinzu = [&](const QByteArray& name, const QByteArray& inhalt, bool packen) {
            daten << inhalt;
            zip_source_t* src = zip_source_buffer(za, daten.last().constData(), zip_uint64_t(daten.last().size()), 0);
            const zip_int64_t i = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW) : -1;
            if (i >= 0 && !packen)
                zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
            return i >= 0;
        };
        for (const QFileInfo& fi : QDir(klasse).entryInfoList(QDir::Files)) {
            const QByteArray name = QFile::encodeName(fi.fileName());
            if (!hinzu(name, ersetzt.contains(name) ? ersetzt.value(name) : lesen(fi.absoluteFilePath()), true))
                return false;
        }
        for (int i = 0; i < weitere; ++i)
            if (!hinzu(QStringLiteral("J_5a_%1_Fremd_1.RTF").arg(1000 + i).toUtf8(), QByteArray(), false))
                return false;
        return zip_close(za) == 0;
    }
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Reads the archive back and unpacks it for the teacher, each once per iteration; the counters
// are each one's CPU time. An archive to be refused (`abgelehnt`) that either takes, or that
// makes either write anything, is an error.
void lesenUndEntpacken(benchmark::State& state, Zentrale& z, const QString& archiv, bool abgelehnt)
{
    const QMap<QString, QByteArray> vorher = stand(z.daten);
    double einlesenMs = 0, entpackenMs = 0;
    int lauf = 0;
    for (auto _ : state) {
        double t = cpuMs();
        const bool eingelesen = velto::KlassenArchivEinlesen(z.g, archiv, {});
        einlesenMs += cpuMs() - t;
        state.PauseTiming();
        const bool unveraendert = stand(z.daten) == vorher;
        QFile::remove(z.daten + QStringLiteral("RUECKSPL.TXT"));
        velto::VlGlobal lehrer;
        lehrer.PrgPfad = lehrer.BasisPfad = z.tmp.filePath(QStringLiteral("laptop/"));
        QDir().mkpath(lehrer.PrgPfad);
        QString ordner = z.tmp.filePath(QStringLiteral("lehrer%1").arg(lauf++));
        state.ResumeTiming();
        t = cpuMs();
        const auto r = velto::DatensatzEntpacken(lehrer, archiv, ordner, {});
        entpackenMs += cpuMs() - t;
        state.PauseTiming();
        velto::AnwesenheitAbmelden(lehrer);
        if (!unveraendert) {
            state.SkipWithError("the read-back wrote into the central data set");
            return;
        }
        if (abgelehnt ? eingelesen || r != velto::EntpackErgebnis::Fehler || !stand(ordner).isEmpty()
                      : r != velto::EntpackErgebnis::Entpackt || QDir(ordner).entryList({QStringLiteral("*_Fremd_*")}).size() > 0) {
            state.SkipWithError(abgelehnt ? "the archive was taken, or the teacher's unpack wrote something"
                                          : "the teacher's unpack failed or wrote remark files of no pupil");
            return;
        }
        z.dialoge->clear();
        state.ResumeTiming();
    }
    state.counters["einlesen_cpu_ms"] = einlesenMs / double(state.iterations());
    state.counters["entpacken_cpu_ms"] = entpackenMs / double(state.iterations());
    state.counters["MB_archiv"] = double(QFileInfo(archiv).size()) / 1e6;
}

// Reads back and unpacks the archive `name` that `machen` builds once on the central data set.
void einlesenBench(benchmark::State& state, Zentrale& z, QString& archiv, const QString& name, bool abgelehnt,
                   const std::function<bool(Zentrale&, const QString&)>& machen)
{
    if (archiv.isEmpty() && z.ok) {
        archiv = z.stick + name;
        if (!machen(z, archiv))
            archiv.clear();
    }
    if (archiv.isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    lesenUndEntpacken(state, z, archiv, abgelehnt);
}

void BM_EinlesenRiesigePruefsummen(benchmark::State& state)
{
    static Zentrale z;
    static QString archiv;
    einlesenBench(state, z, archiv, QStringLiteral("Pruefsummen.zip"), false, [](Zentrale& z, const QString& pfad) {
        // 443 MB of lines of the checksums' form.
        QByteArray text;
        text.reserve(qsizetype(443) << 20);
        quint32 x = 12345;
        while (text.size() < (qsizetype(443) << 20)) {
            x = x * 1103515245u + 12345u;
            text += "5001;" + QByteArray::number(x, 16).rightJustified(8, '0') + QByteArray(56, 'a') + "\r\n";
        }
        return z.archiv(pfad, {{"AUSZUG.SUM", text}}, 0);
    });
}
BENCHMARK(BM_EinlesenRiesigePruefsummen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EinlesenSechzigtausendEintraege(benchmark::State& state)
{
    static Zentrale z;
    static QString archiv;
    einlesenBench(state, z, archiv, QStringLiteral("Eintraege.zip"), false,
                  [](Zentrale& z, const QString& pfad) { return z.archiv(pfad, {}, 60000); });
}
BENCHMARK(BM_EinlesenSechzigtausendEintraege)->Unit(benchmark::kMillisecond)->Iterations(3);

// The class's files packed as they are, `dazu` beside them and `verweise` (central records
// pointing at the local entry of another) after them, as raw archive bytes.
bool rohesArchiv(Zentrale& z, const QString& pfad, const QMap<QByteArray, velto::test::GepackterEintrag>& ersetzt,
                 const QList<QPair<QByteArray, int>>& verweise = {})
{
    QList<velto::test::GepackterEintrag> eintraege;
    for (const QFileInfo& fi : QDir(z.klasse).entryInfoList(QDir::Files)) {
        const QByteArray name = QFile::encodeName(fi.fileName());
        eintraege << (ersetzt.contains(name) ? ersetzt.value(name) : velto::test::gepackterEintrag(name, lesen(fi.absoluteFilePath())));
    }
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(velto::test::rohZip(eintraege, verweise)) > 0;
}

void BM_AblehnenSchuelerdatei500MBNullen(benchmark::State& state)
{
    static Zentrale z;
    static QString archiv;
    einlesenBench(state, z, archiv, QStringLiteral("Nullen.zip"), true, [](Zentrale& z, const QString& pfad) {
        return rohesArchiv(z, pfad, {{"DZSN.DAT", velto::test::nullenEintrag("DZSN.DAT", quint64(500) << 20, Z_FIXED)}});
    });
}
BENCHMARK(BM_AblehnenSchuelerdatei500MBNullen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AblehnenUeberlappendeEintraege(benchmark::State& state)
{
    static Zentrale z;
    static QString archiv;
    einlesenBench(state, z, archiv, QStringLiteral("Ueberlappend.zip"), true, [](Zentrale& z, const QString& pfad) {
        QList<QPair<QByteArray, int>> verweise;
        for (int i = 0; i < 60000; ++i)
            verweise << qMakePair(QStringLiteral("J_5a_%1_Fremd_1.RTF").arg(1000 + i).toUtf8(), 0);
        return rohesArchiv(z, pfad, {}, verweise);
    });
}
BENCHMARK(BM_AblehnenUeberlappendeEintraege)->Unit(benchmark::kMillisecond)->Iterations(3);

// The class of 35 pupils, its teacher's folder and the central data folder as they were before
// the read-back, which each round puts back first.
struct Klasse35 {
    QTemporaryDir tmp;
    QString daten = tmp.filePath("daten/"), lehrer = tmp.filePath("lehrer/");
    velto::VlGlobal g;
    velto::ScriptedDialogsGuard dialoge;
    QMap<QString, QByteArray> vorher;
    bool ok = false;

    static constexpr int Schueler = 35;
    static constexpr int VomLehrer = 30;

    // `andere`: remark files of other classes beside the class's (GrosserOrdner.h).
    explicit Klasse35(int andere = 0)
    {
        using velto::SchuelerSatz;
        QDir().mkpath(daten);
        QDir().mkpath(lehrer);
        velto::DatensatzBauer b;
        b.schule().setText(velto::SchulSatz::S_SCHULART, QStringLiteral("MS"));
        const QStringList faecher{"Rel", "D", "E", "M", "PCB", "GSE", "AWT", "Ku", "Mu", "Sp", "WTG"};
        for (int i = 0; i < faecher.size(); ++i)
            b.fach(QStringLiteral("%1").arg(10 * (i + 1), 3, 10, QLatin1Char('0')), faecher[i], faecher[i]);
        b.faecherspiegel(QStringLiteral("M05"), QStringLiteral("Mittelschule 5"), faecher);
        for (int i = 0; i < 40; ++i)
            b.baustein(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("G1"), QStringLiteral("Er arbeitet."),
                       QStringLiteral("Sie arbeitet."), QString(), QString());
        b.klasse(QStringLiteral("5a"), 5);
        for (int i = 0; i < Schueler; ++i) {
            SchuelerSatz* s = b.schueler(QStringLiteral("5a"), QStringLiteral("Name%1").arg(i), QStringLiteral("Kim"), QStringLiteral("W"));
            QString z = velto::DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), QStringLiteral("M05"));
            z.replace(4, 11, QStringLiteral("2-323222322"));
            s->setText(SchuelerSatz::ZEUGNISDATEN, z);
            s->setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Lindenau"));
        }
        if (!b.schreiben(daten) || !velto::bench::AndereBemerkungsdateienAnlegen(daten, andere))
            return;
        for (int i = 0; i < Schueler; i += 2)
            schreibenNach(daten + QStringLiteral("J_5a_%1_Name%2_1.RTF").arg(i + 1).arg(i), "{\\rtf1 Bisher.}");
        g.DatPfad = g.PrgPfad = g.BasisPfad = daten;
        if (velto::LadeDaten(g) != velto::LadeErgebnis::Geladen)
            return;
        velto::KlassenQuelle q;
        QString fehler;
        if (!velto::KlassenQuelleLesen(g, 1, q, &fehler))
            return;
        // Written and recorded as the export does it, so that the read-back knows its starting state.
        const velto::KlassenAuszug a = velto::KlassenAuszugBauen(q, true);
        if (!velto::KlassenAuszugSchreiben(daten, a, lehrer, nullptr)
            || !velto::KlassenAuszugVermerken(g, a, QDateTime::currentDateTime(), &fehler))
            return;
        // The teacher: a grade and the upper remark, the pupil's first save writing his whole
        // report data (the places beyond the subject table "-", the sport exemption "0", the
        // module list's empty slots).
        QByteArray dz = lesen(lehrer + QStringLiteral("DZSN.DAT"));
        for (int j = 0; j < VomLehrer; ++j) {
            SchuelerSatz s;
            s.setRoh(dz.mid(qsizetype(j) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
            QByteArray zd = s.bytes(SchuelerSatz::ZEUGNISDATEN);
            for (int k = faecher.size(); k < SchuelerSatz::Z_NOTEN.len; ++k)
                zd[SchuelerSatz::Z_NOTEN.pos - 1 + k] = '-';
            zd[SchuelerSatz::Z_NOTEN.pos - 1 + 3] = '1';
            zd[SchuelerSatz::Z_SPORTBEFR.pos - 1] = '0';
            for (int k = 0; k < SchuelerSatz::Z_BEM1LISTE.len; k += 3)
                zd.replace(SchuelerSatz::Z_BEM1LISTE.pos - 1 + k, 3, QByteArray("\0\0" "0", 3));
            s.setBytes(SchuelerSatz::ZEUGNISDATEN, zd);
            dz.replace(qsizetype(j) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, s.roh());
            schreibenNach(lehrer + QStringLiteral("J_5a_%1_Name%2_1.RTF").arg(j + 1).arg(j), "{\\rtf1 Vom Laptop.}");
        }
        schreibenNach(lehrer + QStringLiteral("DZSN.DAT"), dz);
        // The centre: the birthplace of the others.
        QByteArray zdz = lesen(daten + QStringLiteral("DZSN.DAT"));
        for (int j = VomLehrer; j < Schueler; ++j) {
            SchuelerSatz s;
            s.setRoh(zdz.mid(qsizetype(j) * SchuelerSatz::Laenge, SchuelerSatz::Laenge));
            s.setText(SchuelerSatz::GEBURTSORT, QStringLiteral("Zentralstadt"));
            zdz.replace(qsizetype(j) * SchuelerSatz::Laenge, SchuelerSatz::Laenge, s.roh());
        }
        schreibenNach(daten + QStringLiteral("DZSN.DAT"), zdz);
        vorher = alles(daten);
        ok = true;
    }
    static void schreibenNach(const QString& pfad, const QByteArray& inhalt)
    {
        QFile f(pfad);
        if (f.open(QIODevice::WriteOnly))
            f.write(inhalt);
    }
    // Every file of the data folder, subfolders left out.
    static QMap<QString, QByteArray> alles(const QString& ordner)
    {
        QMap<QString, QByteArray> m;
        for (const QFileInfo& fi : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden))
            m.insert(fi.fileName(), lesen(fi.absoluteFilePath()));
        return m;
    }
    // The data folder as it was before the read-back, loaded.
    bool zuruecksetzen()
    {
        for (const QFileInfo& fi : QDir(daten).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (fi.isDir())
                QDir(fi.absoluteFilePath()).removeRecursively();
            else if (!vorher.contains(fi.fileName()))
                QFile::remove(fi.absoluteFilePath());
        }
        for (auto it = vorher.begin(); it != vorher.end(); ++it)
            schreibenNach(daten + it.key(), it.value());
        return velto::LadeDaten(g) == velto::LadeErgebnis::Geladen;
    }
};

} // namespace

// Outside the anonymous namespace, so that callgrind's toggle finds it by name: one read-back.
// Its system calls stand between two markers (an access(2) of a name no file has), which strace
// shows:
//   strace -f -o spur.txt build/bench/bench_transport --benchmark_filter=BM_FuenfunddreissigSchuelerEinlesen
//   python3 bench/common/schritte.py spur.txt
bool einlesenDurchlauf(velto::VlGlobal& g, const QString& lehrer)
{
    [[maybe_unused]] const int anfang = ::access("velto-schritt-anfang", F_OK);
    const bool ok = velto::KlasseEinlesen(g, lehrer);
    [[maybe_unused]] const int ende = ::access("velto-schritt-ende", F_OK);
    return ok;
}

namespace {

void BM_FuenfunddreissigSchuelerEinlesen(benchmark::State& state)
{
    // As in the program: remark files can be read as text.
    velto::bench::benchAnwendung<QGuiApplication>("bench_transport");
    static Klasse35 k;
    if (!k.ok) {
        state.SkipWithError("the class could not be made");
        return;
    }
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!k.zuruecksetzen()) {
            state.SkipWithError("the data set could not be put back");
            return;
        }
        k.dialoge->clear();
        state.ResumeTiming();
        const double t = cpuMs();
        const bool ok = einlesenDurchlauf(k.g, k.lehrer);
        ms += cpuMs() - t;
        state.PauseTiming();
        // Each round the same: the teacher's thirty come in, the centre's five stay, no question.
        for (const velto::MessageRequest& m : k.dialoge->messages()) {
            if (m.icon == velto::MsgIcon::Question) {
                state.SkipWithError("a question was asked");
                return;
            }
        }
        const QByteArray dz = lesen(k.daten + QStringLiteral("DZSN.DAT"));
        velto::SchuelerSatz erster, letzter;
        erster.setRoh(dz.left(velto::SchuelerSatz::Laenge));
        letzter.setRoh(dz.mid(qsizetype(Klasse35::Schueler - 1) * velto::SchuelerSatz::Laenge, velto::SchuelerSatz::Laenge));
        if (!ok || erster.zeugnisdaten(velto::SchuelerSatz::Z_NOTEN).at(3) != QLatin1Char('1')
            || letzter.wert(velto::SchuelerSatz::GEBURTSORT) != QLatin1String("Zentralstadt")) {
            state.SkipWithError("the read-back did not take each side's changes");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["einlesen_cpu_ms"] = ms / double(state.iterations());
}
BENCHMARK(BM_FuenfunddreissigSchuelerEinlesen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Outside the anonymous namespace, so that callgrind's toggle finds it by name: one export,
// between the markers strace shows.
bool ausgebenDurchlauf(velto::VlGlobal& g, const QString& archiv)
{
    [[maybe_unused]] const int anfang = ::access("velto-schritt-anfang", F_OK);
    const bool ok = velto::KlasseAusgeben(g, 1, archiv, velto::TransportUmgebung{});
    [[maybe_unused]] const int ende = ::access("velto-schritt-ende", F_OK);
    return ok;
}

namespace {

void BM_KlasseAusgeben(benchmark::State& state)
{
    velto::bench::benchAnwendung<QGuiApplication>("bench_transport");
    // A class of its own: each export records itself in its data set. Made for this run (a fixed
    // number of rounds) and gone with it, before the program's own state at its end.
    Klasse35 k(int(state.range(0)));
    const QString stick = k.tmp.filePath("stick/");
    if (!k.ok || !QDir().mkpath(stick)) {
        state.SkipWithError("the class could not be made");
        return;
    }
    static int runde = 0;
    k.dialoge->clear();
    if (!velto::KlasseAusgeben(k.g, 1, stick + QStringLiteral("Klasse%1.zip").arg(++runde), velto::TransportUmgebung{})) {
        state.SkipWithError("the export failed");
        return;
    }
    quint64 namen = 0;
    for (auto _ : state) {
        k.dialoge->clear();
        const quint64 vor = velto::OrdnerNamenBesucht();
        if (!ausgebenDurchlauf(k.g, stick + QStringLiteral("Klasse%1.zip").arg(++runde))) {
            state.SkipWithError("the export failed");
            return;
        }
        namen += velto::OrdnerNamenBesucht() - vor;
    }
    state.counters["Namen"] = benchmark::Counter(double(namen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KlasseAusgeben)->ArgName("andere")->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
