// Teacher's programs, each a process of its own, saving reports of different pupils of one
// data set back to back: a program that takes the write lock again and again lets one that
// waits for it in first; of three saving at once none is refused or held up by a question,
// every save stands, and a program killed while it has the data set open is not named at the
// next start, nor asked about by a maintenance.
#include "common/Prozessausgabe.h"
#include "common/Notbremse.h"
#include "entry/EntryFixture.h"
#include "entry/ZweiFelder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "records/dienste/ZeugnisDienste.h"
#include "records/testing/DatensatzBauer.h"
#include "reporttext/Bemerkungsdateien.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <vector>

using namespace velto;

namespace {

constexpr int kProgramme = 3;
constexpr int kSpeicherungen = 40;
constexpr int kRunden = 10;

class MehrplatzProzesse : public velto::testing::DatensatzFixture {
protected:
    void SetUp() override
    {
        DatensatzFixture::SetUp();
        // On a memory file system where there is one: the test is about taking turns, and
        // every save waits for the disk several times.
        ASSERT_TRUE(schnell.isValid());
        daten = schnell.path() + QStringLiteral("/daten/");
        prg = schnell.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 1; i <= kProgramme * kSpeicherungen; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i, 3, 10, QLatin1Char('0')),
                       QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        schreiben();
    }

    // Another teacher's program saving pupils erster..erster+anzahl-1 once `los` appears.
    std::unique_ptr<QProcess> starten(const QString& text, int erster, int anzahl, const QString& los)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VELTO_MEHRPLATZ_HELFER),
                 {QStringLiteral("speichern"), daten, prg, text, QString::number(erster), QString::number(anzahl), los,
                  los + QStringLiteral(".ende")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static void anlegen(const QString& pfad) { ASSERT_TRUE(test::LeereDateiAnlegen(pfad)); }
    // The places of programs standing in line for the write lock.
    int wartende() const
    {
        return int(QDir(daten).entryList({mehrplatz::WartePraefix + QLatin1Char('*') + mehrplatz::WarteEndung}, QDir::Files)
                       .size());
    }

    QTemporaryDir schnell{test::SpeicherOrdnerMuster(QStringLiteral("velto-mehrplatz"))};
};

} // namespace

TEST_F(MehrplatzProzesse, AProgramTakingTheLockAgainAndAgainLetsTheWaitingOneIn)
{
    const QString los = schnell.path() + QStringLiteral("/los");
    auto p = starten(QStringLiteral("W1"), 7, 1, los);
    ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    velto::testing::StilleListe liste;
    ASSERT_TRUE(SchuelerInListe(g, 1, liste));
    ASSERT_TRUE(SchuelerLesen(g, 7));
    const QString bemerkung = DateiPfad(BemerkungsdateiPfad(g, 7, 1));
    const auto gespeichert = [&] {
        QFile f(bemerkung);
        return f.open(QIODevice::ReadOnly) && f.readAll() == QByteArray("{\\rtf1 W1 7}");
    };

    // This program holds the lock while the other one's save comes and stands in line; then it
    // gives the lock back and takes it again at once, over and over, as a program saving pupil
    // after pupil does. Each time it takes the lock again it stands behind the one waiting: once
    // it holds the lock, the other one's save has been written.
    {
        const Schreibsperre erste(g);
        ASSERT_TRUE(erste.gehalten());
        anlegen(los);
        const test::Notbremse bremse("the other program's save standing in line");
        while (wartende() < 1)
            QThread::msleep(1);
        EXPECT_FALSE(gespeichert());
    }
    for (int runde = 0; runde < 3; ++runde) {
        const test::Notbremse bremse("the write lock taken again behind the program waiting");
        const Schreibsperre sperre(g);
        ASSERT_TRUE(sperre.gehalten());
        EXPECT_TRUE(gespeichert()) << runde;
    }
    anlegen(los + QStringLiteral(".ende"));
    ASSERT_TRUE(p->waitForFinished(60000));
    const QByteArray aus = p->readAllStandardOutput();
    EXPECT_TRUE(aus.contains("fertig 1 0\n")) << aus.constData();
    EXPECT_FALSE(aus.contains("box ")) << aus.constData();
    EXPECT_TRUE(dialoge->messages().isEmpty()) << qPrintable(dialoge->lastMessage().text);
}

// A program that finds the write lock free does not take it while another one waits for it:
// the one waiting is held still (stopped) at its place, first in line, so that it cannot take
// the lock itself. This program waits behind it as long as it waits for any lock, then asks,
// naming it; its user's "Abbrechen" leaves the lock free and no place of this program behind.
// Let go, the one waiting takes the lock.
TEST_F(MehrplatzProzesse, AProgramFindingTheLockFreeDoesNotGoAheadOfOneWaiting)
{
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    MehrplatzEinstellungen(g).wartezeitMs = 300;
    const QString reihe = schnell.path() + QStringLiteral("/reihe");
    QProcess p;
    p.start(QStringLiteral(VELTO_MEHRPLATZ_HELFER), {QStringLiteral("sperre"), daten, prg, QStringLiteral("P0"), reihe});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(velto::test::AusgabeBis(p, "geladen").contains("geladen")) << p.readAllStandardError().constData();
    const auto weiter = qScopeGuard([&] { ::kill(pid_t(p.processId()), SIGCONT); });
    {
        const Schreibsperre erste(g);
        ASSERT_TRUE(erste.gehalten());
        anlegen(reihe + QStringLiteral(".P0"));
        const test::Notbremse bremse("the other program standing in line");
        while (wartende() < 1)
            QThread::msleep(1);
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGSTOP), 0);
        while (!velto::test::Angehalten(p.processId()))
            QThread::msleep(1);
    }
    ASSERT_FALSE(QFileInfo::exists(daten + mehrplatz::SperrDatei));
    dialoge->clear();
    dialoge->answerMessage(MsgAnswer::Cancel);
    {
        const test::Notbremse bremse("the wait behind a program standing in line");
        const Schreibsperre zweite(g);
        EXPECT_FALSE(zweite.gehalten()) << "taken ahead of the program waiting";
    }
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_TRUE(dialoge->lastMessage().text.startsWith(QStringLiteral("Der Datenbestand wird gerade von ")))
        << qPrintable(dialoge->lastMessage().text);
    EXPECT_FALSE(QFileInfo::exists(daten + mehrplatz::SperrDatei));
    EXPECT_EQ(wartende(), 1);

    ::kill(pid_t(p.processId()), SIGCONT);
    {
        const test::Notbremse bremse("the program waiting, let go, taking the lock");
        ASSERT_TRUE(velto::test::AusgabeBis(p, "drin").contains("drin")) << p.readAllStandardError().constData();
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QFile f(reihe);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("P0\n"));
}

TEST_F(MehrplatzProzesse, ThreeProgramsSavingBackToBackAreNeverRefusedAndAKilledOneIsNotNamed)
{
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QString los = schnell.path() + QStringLiteral("/los%1").arg(runde);
        std::vector<std::unique_ptr<QProcess>> programme;
        for (int k = 0; k < kProgramme; ++k)
            programme.push_back(
                starten(QStringLiteral("%1%2").arg(QChar(u'A' + k)).arg(runde), 1 + k * kSpeicherungen, kSpeicherungen, los));
        for (auto& p : programme)
            ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
        anlegen(los);
        for (auto& p : programme) {
            const QByteArray aus = velto::test::AusgabeBis(*p, "fertig");
            EXPECT_TRUE(aus.contains("fertig " + QByteArray::number(kSpeicherungen) + " 0\n")) << aus.constData();
            EXPECT_FALSE(aus.contains("box ")) << aus.constData() << p->readAllStandardError().constData();
        }

        // The last one is killed with the data set open; the others end as usual.
        programme.back()->kill();
        anlegen(los + QStringLiteral(".ende"));
        for (auto& p : programme)
            ASSERT_TRUE(p->waitForFinished(60000));

        // The next start names nobody, and a maintenance asks nothing.
        dialoge->clear();
        VlGlobal g;
        g.DatPfad = daten;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        AndereTeilnehmerMelden(g);
        EXPECT_TRUE(AndereTeilnehmer(g).isEmpty());
        {
            const Alleinnutzung allein(g, QStringLiteral("Die Reorganisation"));
            EXPECT_TRUE(allein.erteilt());
        }
        EXPECT_TRUE(dialoge->messages().isEmpty()) << qPrintable(dialoge->lastMessage().text);
        EXPECT_EQ(QDir(daten).entryList({QStringLiteral("VELTO*")}, QDir::Files | QDir::Hidden).size(), 1)
            << qPrintable(QDir(daten).entryList({QStringLiteral("VELTO*")}, QDir::Files | QDir::Hidden).join(' '));

        // Every save stands.
        velto::testing::StilleListe liste;
        ASSERT_TRUE(SchuelerInListe(g, 1, liste));
        for (int pos = 1; pos <= kProgramme * kSpeicherungen; ++pos) {
            const QString text = QStringLiteral("%1%2").arg(QChar(u'A' + (pos - 1) / kSpeicherungen)).arg(runde);
            ASSERT_TRUE(SchuelerLesen(g, qint16(pos)));
            EXPECT_EQ(g.ZeugnisTeile[3].left(30), text.right(1).repeated(30)) << pos;
            QFile f(DateiPfad(BemerkungsdateiPfad(g, pos, 1)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pos;
            EXPECT_EQ(f.readAll(), QByteArray("{\\rtf1 ") + text.toUtf8() + ' ' + QByteArray::number(pos) + '}') << pos;
        }
    }
}

// The write lock's waiters get it in the order they came: five programs line up one after the
// other while this one holds the lock; released, they take it in that order, round after round.
// Taken by whichever waiter looks first, five would come in that order once in 120.
TEST_F(MehrplatzProzesse, TheWriteLocksWaitersGetItInTheOrderTheyCame)
{
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    const auto plaetze = [this] {
        return QDir(daten).entryList({mehrplatz::WartePraefix + QLatin1Char('*') + mehrplatz::WarteEndung}, QDir::Files)
            .size();
    };
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const QString reihe = schnell.path() + QStringLiteral("/reihe%1").arg(runde);
        std::vector<std::unique_ptr<QProcess>> programme;
        QStringList erwartet;
        for (int i = 0; i < 5; ++i) {
            erwartet << QStringLiteral("P%1").arg(i);
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(VELTO_MEHRPLATZ_HELFER), {QStringLiteral("sperre"), daten, prg, erwartet.last(), reihe});
            ASSERT_TRUE(p->waitForStarted());
            ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
            programme.push_back(std::move(p));
        }
        {
            const test::Notbremse bremse("the write lock taken and five programs standing in line");
            const Schreibsperre sperre(g);
            ASSERT_TRUE(sperre.gehalten());
            for (int i = 0; i < 5; ++i) {
                anlegen(reihe + QLatin1Char('.') + erwartet.at(i));
                // In line before the next one comes.
                while (plaetze() < i + 1)
                    QThread::msleep(1);
            }
        }
        for (auto& p : programme) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
        }
        QFile f(reihe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), erwartet);
    }
}

// A recovery run while another program saves pupil after pupil (driven here without the write
// lock, as nothing keeps a program from it) lists the journals and side files before it holds
// their program's lock. What it acts on is what lies there once it holds the lock: a save that
// ended meanwhile left nothing over, so it reports nothing, not a journal it cannot read nor
// side files set aside, and it makes no folder for them.
TEST_F(MehrplatzProzesse, ARecoveryRacingASavingProgramFindsNothingLeftOver)
{
    const QString los = schnell.path() + QStringLiteral("/los");
    auto p = starten(QStringLiteral("R1"), 1, kProgramme * kSpeicherungen, los);
    ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
    anlegen(los);
    QStringList berichte;
    QByteArray aus;
    int runden = 0;
    while (!aus.contains("fertig") && p->state() == QProcess::Running) {
        const JournalBericht b = JournalWiederherstellen(daten);
        if (b.ergebnis != JournalBericht::Nichts)
            berichte << JournalMeldung(b, daten);
        ++runden;
        p->waitForReadyRead(0);
        aus += p->readAllStandardOutput();
    }
    anlegen(los + QStringLiteral(".ende"));
    ASSERT_TRUE(p->waitForFinished(60000));
    aus += p->readAllStandardOutput();
    EXPECT_TRUE(aus.contains("fertig " + QByteArray::number(kProgramme * kSpeicherungen) + " 0\n")) << aus.constData();
    EXPECT_GT(runden, kProgramme * kSpeicherungen);
    EXPECT_TRUE(berichte.isEmpty()) << berichte.size() << " " << qPrintable(berichte.value(0));
    EXPECT_TRUE(QDir(daten + QStringLiteral("sicherungen")).entryList({QStringLiteral("Hilfsdateien_*")}, QDir::Dirs).isEmpty());
}
