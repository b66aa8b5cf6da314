// A long run of savers of two accounts on one shared data folder, with a fourth program killed
// again and again, counting what the teachers would be told. Not part of the test suite (it runs
// for minutes and needs the administrator to start programs as other accounts):
//
//   build/tools/speicherlauf [seconds (600)] [folder to work in (a new one below /tmp)]
//
// The data folder is the staff's: group 4200, group-writable, its group kept by the setgid bit.
// Account A (uid 4201) works with the umask 077, account B (uid 4202) with 022, each from a
// program folder of its own. Three savers (A, B, A) save pupils 3 to 6 in turn for the whole
// run, each save shown and saved under the write lock (konten_helfer wechsel); a fourth program of
// account B does the same and is killed with SIGKILL after 1 to 4 seconds, then started again.
// Each program, once it holds the write lock, enters a count kept from outside the program's own
// locking (tests/common/Ausschluss.h), which notes every moment with two holders.
// At the end: the saves of the three, the kills, the moments with two holders, and every refusal
// and box word for word, the killed program's included. The exit code is 0 when nothing was
// refused and never were two programs inside the lock at once.
#include "tests/common/Ausschluss.h"
#include "platform/journal/Journal.h"
#include "records/testing/ZweiKonten.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;
using namespace velto::testing;

namespace {

// What a saver said: its saves, and every line that tells of a refusal or a box.
struct Ausgabe {
    int gespeichert = 0;
    bool fertig = false;
    QStringList meldungen;
};

Ausgabe auswerten(const QString& aus)
{
    Ausgabe a;
    for (const QString& z : aus.split(QLatin1Char('\n'))) {
        if (z.startsWith(QLatin1String("fertig "))) {
            a.fertig = true;
            a.gespeichert = z.section(QLatin1Char(' '), 1, 1).toInt();
        } else if (z.startsWith(QLatin1String("abgelehnt ")) || z.startsWith(QLatin1String("box "))
                   || (z.startsWith(QLatin1String("ergebnis ")) && z != QLatin1String("ergebnis 0"))
                   || z.startsWith(QLatin1String("stand "))) {
            a.meldungen << z;
        }
    }
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments();
    const int sekunden = arg.size() > 1 ? arg.at(1).toInt() : 600;
    if (::geteuid() != 0 || sekunden <= 0) {
        std::fprintf(stderr, "usage (as root): speicherlauf [seconds] [folder]\n");
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    const QString helfer = bin + QStringLiteral("tests/konten_helfer");
    const QString quelle = bin + QStringLiteral("ausgeliefert/");
    if (!QFile::exists(helfer)) {
        std::fprintf(stderr, "%s missing: build the target konten_helfer\n", qPrintable(helfer));
        return 2;
    }
    std::unique_ptr<QTemporaryDir> tmp;
    QString basis;
    if (arg.size() > 2) {
        basis = QDir(arg.at(2)).absolutePath() + QStringLiteral("/speicherlauf/");
        QDir(basis).removeRecursively();
    } else {
        tmp = std::make_unique<QTemporaryDir>();
        basis = tmp->path() + QLatin1Char('/');
    }
    const QString daten = basis + QStringLiteral("daten/");
    const QString prg = basis + QStringLiteral("prg/");
    // The count from outside: every account's programs put their files there.
    const QString zaehlung = basis + QStringLiteral("drinnen/");
    QDir().mkpath(zaehlung);
    ::chmod(QFile::encodeName(zaehlung).constData(), 01777);
    QFile(zaehlung + QStringLiteral("ueberschneidungen")).open(QIODevice::WriteOnly);
    ::chmod(QFile::encodeName(zaehlung + QStringLiteral("ueberschneidungen")).constData(), 0666);
    QString fehler;
    if (!QDir().mkpath(daten) || !QDir().mkpath(prg) || !zweiKontenDatensatz(daten, prg, quelle, &fehler)) {
        std::fprintf(stderr, "data set not written: %s\n", qPrintable(fehler));
        return 2;
    }
    ::chmod(QFile::encodeName(basis).constData(), 0755);
    gemeinsam(daten);
    QMap<uid_t, QString> programm;
    for (const Konto& k : {KontoA, KontoB}) {
        const QString eigen = basis + QStringLiteral("prg") + QLatin1String(k.name) + QLatin1Char('/');
        QDir().mkpath(eigen);
        for (const QString& n : QDir(prg).entryList(QDir::Files)) {
            QFile::copy(prg + n, eigen + n);
            ::chown(QFile::encodeName(eigen + n).constData(), k.uid, k.uid);
        }
        ::chown(QFile::encodeName(eigen).constData(), k.uid, k.uid);
        programm[k.uid] = eigen;
    }
    std::printf("data folder %s, %d s: savers A (umask 077), B (022), A (077); a fourth of B killed every 1-4 s\n",
                qPrintable(daten), sekunden);
    std::fflush(stdout);

    const auto starten = [&](const Konto& k, int dauer) {
        auto p = std::make_unique<QProcess>();
        alsKonto(*p, k);
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("VELTO_AUSSCHLUSS"), zaehlung);
        p->setProcessEnvironment(umgebung);
        p->start(helfer, {daten, programm.value(k.uid), QStringLiteral("wechsel"), QStringLiteral("3,4,5,6"),
                          QString::number(-dauer)});
        p->waitForStarted();
        return p;
    };
    std::vector<std::unique_ptr<QProcess>> saver;
    for (const Konto& k : {KontoA, KontoB, KontoA})
        saver.push_back(starten(k, sekunden));

    QElapsedTimer uhr;
    uhr.start();
    int kills = 0;
    QStringList vomGetoeteten;
    while (uhr.elapsed() < qint64(sekunden) * 1000) {
        auto vierter = starten(KontoB, sekunden);
        const int warten = 1000 + int(QRandomGenerator::global()->bounded(3000));
        vierter->waitForFinished(warten);
        if (vierter->state() != QProcess::NotRunning) {
            ::kill(pid_t(vierter->processId()), SIGKILL);
            vierter->waitForFinished(10000);
            ++kills;
        }
        vomGetoeteten << auswerten(QString::fromUtf8(vierter->readAllStandardOutput())).meldungen;
    }
    int gespeichert = 0;
    int abgelehnt = 0;
    QStringList meldungen;
    for (auto& p : saver) {
        p->waitForFinished(600000);
        const Ausgabe a = auswerten(QString::fromUtf8(p->readAllStandardOutput()));
        if (!a.fertig)
            meldungen << QStringLiteral("a saver did not finish: ") + QString::fromUtf8(p->readAllStandardError());
        gespeichert += a.gespeichert;
        meldungen << a.meldungen;
    }
    for (const QString& m : std::as_const(meldungen))
        abgelehnt += m.startsWith(QLatin1String("abgelehnt ")) ? 1 : 0;
    int abgelehntVier = 0;
    for (const QString& m : std::as_const(vomGetoeteten))
        abgelehntVier += m.startsWith(QLatin1String("abgelehnt ")) || m.startsWith(QLatin1String("ergebnis ")) ? 1 : 0;
    const QStringList ueberschneidungen = velto::test::Ueberschneidungen(zaehlung);
    std::printf("%d saves by the three savers, %d refused; %d kills of the fourth, %d of its loads and saves refused; "
                "%lld moments with two programs inside the write lock (counted from outside)\n",
                gespeichert, abgelehnt, kills, abgelehntVier, static_cast<long long>(ueberschneidungen.size()));
    for (const QString& u : ueberschneidungen)
        std::printf("two inside: %s\n", qPrintable(u));
    for (const QString& m : std::as_const(meldungen))
        std::printf("saver: %s\n", qPrintable(m));
    for (const QString& m : std::as_const(vomGetoeteten))
        std::printf("fourth: %s\n", qPrintable(m));
    const QStringList journale = AlleJournale(daten);
    std::printf("journals left in the data folder: %lld\n", static_cast<long long>(journale.size()));
    return abgelehnt == 0 && abgelehntVier == 0 && ueberschneidungen.isEmpty() ? 0 : 1;
}
