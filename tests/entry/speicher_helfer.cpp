// A program saving reports on a data folder, for the tests of saves by several programs and of
// a save killed half-way: opens the data set, then saves pupils of the first class as an entry
// window does (the window's loaded state remembered, then record and two remark files saved).
//
//   speicher_helfer <data folder> <program folder> viele <text> <first pos> <count>
//       says "geladen" and waits for the file "viele-los" beside the data folder (so that all
//       programs of a test have the data set open before any saves); saves pupils
//       first..first+count-1, one line "ok <pos>" or "fehler <pos> <text>" each, with a rebuild
//       attempt after half of them; then "fertig", and keeps the data set open until
//       "viele-los.ende" appears, so that every rebuild attempt meets the other programs.
//   speicher_helfer <data folder> <program folder> gleich <text> <pos> <start file>
//       loads pupil pos, says "geladen", waits for the start file, saves; "ok" or "fremd <text>";
//       keeps the data set open until "<start file>.ende" appears.
//   speicher_helfer <data folder> <program folder> endlos <text> <pos> -
//       saves pupil pos again and again with alternating contents ("bereit" after the first).
//   speicher_helfer <data folder> <program folder> anhalten <text> <pos> -
//       as endlos, but once its own journal stands in the data folder the program stops itself
//       (SIGSTOP) in the middle of that save, so that a test can kill it there. Before each save
//       after the first it says "speichert <text><0 or 1>".
//   speicher_helfer <data folder> <program folder> laden <text> <pos> -
//       opens the data set as a program started now does, every box answered with its default:
//       "ergebnis <LadeErgebnis as a number>"; once loaded, saves pupil pos with `text`: "ok" or
//       "fehler <text>". Then every box it was shown ("box <text>").
//   speicher_helfer <data folder> <program folder> schleife <text> <pos> <stop file>
//       says "geladen", then saves pupil pos again and again (text + 0, text + 1, ...) until the
//       stop file appears, whatever a save answers; every box gets its default. Then
//       "fertig <saved> <refused> <longest refusal ms> <longest gap between saves ms>" and every
//       box it was shown ("box <text>").
#include "ZweiFelder.h"
#include "common/Helferprogramm.h"
#include "entry/common/EingabeZeugnis.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/VlGlobal.h"
#include "records/dienste/ZeugnisDienste.h"
#include "platform/journal/Journal.h"
#include "shell/wartung/Reorganisation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sys/stat.h>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace velto;
using namespace velto::testing;

namespace {

using velto::test::sag;

// The saving thread held where a signal finds it while the watcher of "anhalten" looks again.
std::atomic<bool> g_halten{false};
std::atomic<bool> g_gehalten{false};
extern "C" void festhalten(int)
{
    g_gehalten = true;
    while (g_halten.load())
        ;
    g_gehalten = false;
}

void zeigen(VlGlobal& g, EingabeZeugnis& z, int pos) { WieEinFensterZeigen(g, z, pos); }

bool speichern(VlGlobal& g, EingabeZeugnis& z, const QString& text, QString* fehler)
{
    return WieEinFensterSpeichern(g, z, text, fehler);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7)
        return 3;
    ScriptedDialogsGuard dialogs;
    if (a.at(3) != QLatin1String("schleife") && a.at(3) != QLatin1String("laden"))
        dialogs->answerMessage(MsgAnswer::Cancel);
    VlGlobal g;
    g.DatPfad = a.at(1);
    g.PrgPfad = a.at(2);
    g.BasisPfad = g.PrgPfad;
    MehrplatzEinstellungen(g).wartezeitMs = 30000;
    const auto kaesten = [&dialogs] {
        for (const MessageRequest& m : dialogs->messages())
            sag("box " + m.text.toUtf8().replace('\n', ' ').replace('\r', ' '));
    };
    if (a.at(3) == QLatin1String("laden")) {
        const LadeErgebnis e = LadeDaten(g);
        sag("ergebnis " + QByteArray::number(int(e)));
        StilleListe liste;
        if (e == LadeErgebnis::Geladen && SchuelerInListe(g, 1, liste)) {
            const FensterBeschreibung b = ZweiFelder();
            EingabeZeugnis z(g, b);
            zeigen(g, z, a.at(5).toInt());
            QString fehler;
            if (speichern(g, z, a.at(4), &fehler))
                sag("ok");
            else
                sag("fehler " + fehler.toUtf8().replace('\n', ' ').replace('\r', ' '));
        }
        kaesten();
        AnwesenheitAbmelden(g);
        return 0;
    }
    if (LadeDaten(g) != LadeErgebnis::Geladen)
        return 4;
    StilleListe liste;
    if (!SchuelerInListe(g, 1, liste))
        return 5;
    const FensterBeschreibung b = ZweiFelder();
    EingabeZeugnis z(g, b);
    const QString modus = a.at(3);
    const QString text = a.at(4);
    const int pos = a.at(5).toInt();
    QString fehler;
    if (modus == QLatin1String("viele")) {
        const int anzahl = a.at(6).toInt();
        const QString los = QDir(a.at(1)).absoluteFilePath(QStringLiteral("../viele-los"));
        sag("geladen");
        QElapsedTimer uhr;
        uhr.start();
        while (!QFile::exists(los) && uhr.elapsed() < 60000)
            QThread::msleep(2);
        for (int i = 0; i < anzahl; ++i) {
            if (i == anzahl / 2) {
                // Others have the data set open: the rebuild must be refused and change nothing.
                const ReorgErgebnis r = KlassenReorganisieren(g);
                sag("rebuild " + QByteArray::number(int(r)));
            }
            zeigen(g, z, pos + i);
            fehler.clear();
            if (speichern(g, z, text + QString::number(pos + i), &fehler))
                sag("ok " + QByteArray::number(pos + i));
            else
                sag("fehler " + QByteArray::number(pos + i) + ' ' + fehler.toUtf8().replace('\n', ' '));
        }
        sag("fertig");
        uhr.restart();
        while (!QFile::exists(los + QStringLiteral(".ende")) && uhr.elapsed() < 60000)
            QThread::msleep(10);
        return 0;
    }
    if (modus == QLatin1String("gleich")) {
        zeigen(g, z, pos);
        sag("geladen");
        QElapsedTimer uhr;
        uhr.start();
        while (!QFile::exists(a.at(6)) && uhr.elapsed() < 60000)
            QThread::msleep(2);
        if (speichern(g, z, text, &fehler))
            sag("ok");
        else
            sag((z.fremdGeaendert() ? "fremd " : "fehler ") + fehler.toUtf8().replace('\n', ' '));
        // The data set stays open, as a teacher's program does, until "<start file>.ende".
        uhr.restart();
        while (!QFile::exists(a.at(6) + QStringLiteral(".ende")) && uhr.elapsed() < 60000)
            QThread::msleep(10);
        return 0;
    }
    if (modus == QLatin1String("anhalten")) {
        const QByteArray journal = QFile::encodeName(QDir(g.DatPfad).filePath(JournalName(true)));
        const auto journalDa = [&journal] {
            struct stat st {};
            return ::lstat(journal.constData(), &st) == 0; // allocates nothing: the save may hold malloc's lock
        };
        std::atomic<bool> los{false};
        const pthread_t speichernd = ::pthread_self();
        struct sigaction halt {};
        halt.sa_handler = festhalten;
        halt.sa_flags = SA_RESTART;
        sigemptyset(&halt.sa_mask);
        ::sigaction(SIGUSR1, &halt, nullptr);
        // A watcher beside the saves: the first moment the journal of a save stands, the whole
        // program stops where the save is. Between the look and the stop a busy machine may let
        // the save run on to its end: the saving thread is held where it is first, the journal
        // looked at again, and the program stops only while it stands.
        std::thread waechter([&] {
            while (!los.load())
                std::this_thread::yield();
            for (;;) {
                if (!journalDa())
                    continue;
                g_halten = true;
                ::pthread_kill(speichernd, SIGUSR1);
                while (!g_gehalten.load())
                    std::this_thread::yield();
                if (journalDa())
                    ::kill(::getpid(), SIGSTOP);
                g_halten = false;
                while (g_gehalten.load())
                    std::this_thread::yield();
            }
        });
        waechter.detach();
        for (int i = 0;; ++i) {
            zeigen(g, z, pos);
            // Which save the watcher stops is told first: the one before it is what a taking
            // back puts the pupil back to.
            if (i > 0)
                sag("speichert " + (text + QString::number(i % 2)).toUtf8());
            if (!speichern(g, z, text + QString::number(i % 2), &fehler))
                return 6;
            if (i == 0) {
                sag("bereit");
                los = true;
            }
        }
    }
    if (modus == QLatin1String("schleife")) {
        sag("geladen");
        int gespeichert = 0, abgelehnt = 0;
        qint64 laengsteAblehnung = 0, laengsteLuecke = 0;
        QElapsedTimer uhr;
        uhr.start();
        qint64 letzterErfolg = 0, ersteAblehnung = -1;
        for (int i = 0; !QFile::exists(a.at(6)); ++i) {
            zeigen(g, z, pos);
            const qint64 beginn = uhr.elapsed();
            if (speichern(g, z, text + QString::number(i % 2), &fehler)) {
                ++gespeichert;
                if (ersteAblehnung >= 0)
                    laengsteAblehnung = std::max(laengsteAblehnung, uhr.elapsed() - ersteAblehnung);
                ersteAblehnung = -1;
                laengsteLuecke = std::max(laengsteLuecke, uhr.elapsed() - letzterErfolg);
                letzterErfolg = uhr.elapsed();
            } else {
                ++abgelehnt;
                if (ersteAblehnung < 0)
                    ersteAblehnung = beginn;
                sag("abgelehnt " + fehler.toUtf8().replace('\n', ' '));
            }
        }
        if (ersteAblehnung >= 0)
            laengsteAblehnung = std::max(laengsteAblehnung, uhr.elapsed() - ersteAblehnung);
        sag("fertig " + QByteArray::number(gespeichert) + ' ' + QByteArray::number(abgelehnt) + ' '
            + QByteArray::number(laengsteAblehnung) + ' ' + QByteArray::number(laengsteLuecke));
        kaesten();
        return 0;
    }
    if (modus == QLatin1String("endlos")) {
        for (int i = 0;; ++i) {
            zeigen(g, z, pos);
            if (!speichern(g, z, text + QString::number(i % 2), &fehler))
                return 6;
            if (i == 0)
                sag("bereit");
        }
    }
    return 3;
}
