// The data set's write lock is one program's at a time, also when its holder is killed: counted
// from outside the program (common/Ausschluss.h) while real programs take it, some killed as they
// hold it; two programs that found the same lock left behind, where only one removes it; a lock
// removed by hand and taken by another program while one is about to remove it, or while its
// holder still runs, stays that other program's.
#include "common/Ausschluss.h"
#include "common/Prozessausgabe.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Mehrplatz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace velto;

namespace {

class Schreibsperrausschluss : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString dat, zaehlung, signale;
    std::map<int, std::unique_ptr<QProcess>> helfer;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dat = tmp.path() + "/Daten/";
        zaehlung = tmp.path() + "/drinnen/";
        signale = tmp.path() + "/signale/";
        for (const QString& o : {dat, zaehlung, signale})
            ASSERT_TRUE(QDir().mkpath(o));
    }
    void TearDown() override
    {
        for (auto& [nr, p] : helfer) {
            p->kill();
            p->waitForFinished();
        }
    }

    QString signal(const QString& name, int nr) const { return signale + name + "-" + QString::number(nr); }

    QProcess& starten(int nr, const QString& art)
    {
        auto& p = helfer[nr];
        if (p) {
            p->kill();
            p->waitForFinished();
        }
        p = std::make_unique<QProcess>();
        p->start(QStringLiteral(VELTO_SCHREIBSPERRE_HELFER), {dat, zaehlung, signale, QString::number(nr), art});
        EXPECT_TRUE(p->waitForStarted());
        return *p;
    }

    // Waits until the file is there (at most a minute); false when it never came.
    static bool warteAuf(const QString& datei, const std::function<bool()>& auch = {})
    {
        for (int i = 0; i < 60000 && !(QFile::exists(datei) && (!auch || auch())); ++i)
            QThread::msleep(1);
        return QFile::exists(datei) && (!auch || auch());
    }

    // A program holding the write lock, killed as it holds it: its lock file stays at the name,
    // the system's lock on it free.
    void getoeteterHalter(int nr)
    {
        QProcess& h = starten(nr, "halten");
        ASSERT_TRUE(warteAuf(signal("gehalten", nr)));
        h.kill();
        ASSERT_TRUE(h.waitForFinished());
        ASSERT_TRUE(QFile::exists(dat + mehrplatz::SperrDatei));
    }

    // What a helper said by the time it ended.
    QString ende(int nr)
    {
        QProcess& p = *helfer.at(nr);
        EXPECT_TRUE(p.waitForFinished(120000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static struct stat knoten(const QString& pfad)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(pfad).constData(), &st);
        return st;
    }
};

} // namespace

// Three and more programs take and give back the write lock again and again; one after the other
// is killed as it holds it, and started again. The others take the lock over from the killed one
// and go on; never are two inside at once.
TEST_F(Schreibsperrausschluss, ProgramsKilledAsTheyHoldTheLockNeverLetTwoIn)
{
    constexpr int kProgramme = 4;
    constexpr int kToetungen = 12;
    for (int nr = 0; nr < kProgramme; ++nr)
        starten(nr, "schleife");
    for (int k = 0; k < kToetungen; ++k) {
        const int opfer = k % kProgramme;
        SCOPED_TRACE(k);
        QFile(signal("halt", opfer)).open(QIODevice::WriteOnly);
        ASSERT_TRUE(warteAuf(signal("gehalten", opfer)));
        QProcess& p = *helfer.at(opfer);
        p.kill();
        ASSERT_TRUE(p.waitForFinished());
        for (const char* name : {"halt", "gehalten", "drin"})
            QFile::remove(signal(name, opfer));
        starten(opfer, "schleife");
    }
    QFile(signale + "ende").open(QIODevice::WriteOnly);
    for (int nr = 0; nr < kProgramme; ++nr) {
        const QString aus = ende(nr);
        EXPECT_TRUE(aus.contains("fertig ")) << qPrintable(aus);
        EXPECT_FALSE(aus.contains("fertig 0")) << qPrintable(aus);
        EXPECT_FALSE(aus.contains("box ")) << qPrintable(aus);
    }
    EXPECT_EQ(test::Ueberschneidungen(zaehlung), QStringList());
    EXPECT_FALSE(QFile::exists(dat + mehrplatz::SperrDatei));
}

// Two programs wait for the lock of a program that is killed as it holds it, and both find it
// left behind. The first to remove it goes on only once the other has looked at the lock twice
// since (or is about to remove it too): the other finds that file taken over and waits, and so
// never removes the lock the first then takes. Whatever the order, one alone removes the
// killed program's lock, and they are never both inside.
TEST_F(Schreibsperrausschluss, TwoProgramsFindingOneLockLeftBehindRemoveItOnce)
{
    QProcess& halter = starten(2, "halten");
    ASSERT_TRUE(warteAuf(signal("gehalten", 2)));
    starten(0, "verzahnt");
    starten(1, "verzahnt");
    // Both wait for it, in line.
    for (const int nr : {0, 1})
        ASSERT_TRUE(warteAuf(signal("blick", nr), [&] { return QFileInfo(signal("blick", nr)).size() > 0; }));
    halter.kill();
    ASSERT_TRUE(halter.waitForFinished());
    for (const int nr : {0, 1}) {
        const QString aus = ende(nr);
        EXPECT_EQ(aus, "fertig 1\n") << nr;
    }
    EXPECT_TRUE(QFile::exists(signale + "haken-erster")) << "nobody removed the killed program's lock";
    EXPECT_FALSE(QFile::exists(signal("haken", 0)) && QFile::exists(signal("haken", 1))) << "both removed it";
    EXPECT_EQ(test::Ueberschneidungen(zaehlung), QStringList());
    EXPECT_FALSE(QFile::exists(dat + mehrplatz::SperrDatei));
}

// As this program is about to remove a lock left behind, the coordinator removes it by hand and
// another program takes the lock: the name no longer leads to the file found left behind, and the
// other program's lock stays. Its holder is then there for this program, which waits, and is
// refused when its user cancels.
TEST_F(Schreibsperrausschluss, ALockTakenByAnotherAsThisProgramIsAboutToRemoveTheOldOneStays)
{
    ASSERT_NO_FATAL_FAILURE(getoeteterHalter(2));
    const QString sperre = dat + mehrplatz::SperrDatei;
    struct stat neu {};
    int entfernen = 0;
    static std::function<void()> beimEntfernen;
    beimEntfernen = [&] {
        if (++entfernen > 1)
            return;
        QFile::remove(sperre);
        starten(3, "halten");
        ASSERT_TRUE(warteAuf(signal("gehalten", 3)));
        neu = knoten(sperre);
    };
    SchreibsperreEntfernen = [](const QString&) { beimEntfernen(); };
    ScriptedDialogsGuard dialoge;
    dialoge->answerMessage(MsgAnswer::Cancel);
    VlGlobal g;
    g.DatPfad = dat;
    MehrplatzEinstellungen(g).wartezeitMs = 100;
    bool gehalten = true;
    {
        const Schreibsperre s(g);
        gehalten = s.gehalten();
    }
    SchreibsperreEntfernen = nullptr;
    EXPECT_EQ(entfernen, 1);
    EXPECT_FALSE(gehalten);
    const struct stat jetzt = knoten(sperre);
    EXPECT_NE(neu.st_ino, 0u);
    EXPECT_EQ(jetzt.st_ino, neu.st_ino) << "the other program's lock was removed";
    EXPECT_EQ(jetzt.st_dev, neu.st_dev);
}

// While this program holds the lock, the coordinator removes its file by hand and another program
// takes the lock. This program giving its lock back leaves that other program's lock where it is.
TEST_F(Schreibsperrausschluss, AHolderGivingItsLockBackRemovesOnlyItsOwn)
{
    const QString sperre = dat + mehrplatz::SperrDatei;
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = dat;
    struct stat neu {};
    {
        const Schreibsperre s(g);
        ASSERT_TRUE(s.gehalten());
        ASSERT_TRUE(QFile::remove(sperre));
        starten(3, "halten");
        ASSERT_TRUE(warteAuf(signal("gehalten", 3)));
        neu = knoten(sperre);
    }
    const struct stat jetzt = knoten(sperre);
    EXPECT_NE(neu.st_ino, 0u);
    EXPECT_EQ(jetzt.st_ino, neu.st_ino) << "this program's release removed the other program's lock";
    EXPECT_TRUE(dialoge->messages().isEmpty());
}
