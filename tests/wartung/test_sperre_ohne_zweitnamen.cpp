// The write lock on a file system that gives no file a second name: the lock is made at its name
// exclusively and written at once, and a write of it that fails removes only the file this
// program made, never a lock another program put at the name meanwhile.
#include "WartungTest.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "records/dienste/Mehrplatz.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using velto::test::WartungTest;

namespace {

int verweigert = 0;     // the errno the second name fails with
int verknuepfungen = 0; // second names asked for

int ohneZweitnamen(const QString&, const QString&)
{
    ++verknuepfungen;
    return verweigert;
}

// What the write of the lock meets: the file size limit at nothing, so that the write fails, and
// at that moment (the system's signal of that limit) another program's lock renamed over the
// file just made.
char fremdeSperre[4096];
char sperrName[4096];
struct rlimit grenze {};
volatile sig_atomic_t getauscht = 0;

void grenzeErreicht(int)
{
    ::setrlimit(RLIMIT_FSIZE, &grenze);
    if (!getauscht && ::rename(fremdeSperre, sperrName) == 0)
        getauscht = 1;
}

int ohneZweitnamenUndVoll(const QString& neben, const QString& pfad)
{
    if (verknuepfungen++ > 0)
        return PfadVerknuepfen(neben, pfad); // the place in line, taken as every lock is
    struct rlimit null = grenze;
    null.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &null);
    return EPERM;
}

class SperreOhneZweitnamen : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        ASSERT_TRUE(klasseMitAdler().schreiben(g.DatPfad, g.PrgPfad));
        MehrplatzEinstellungen(g).wartezeitMs = 100;
        laden();
        verknuepfungen = 0;
    }
    void TearDown() override
    {
        SperrNameVerknuepfen = nullptr;
        WartungTest::TearDown();
    }

    // The side files of the program's changes and bookkeeping left in the data folder.
    QStringList nebendateien() const
    {
        return QDir(g.DatPfad).entryList({AustauschNebenPraefix + QLatin1Char('*')},
                                         QDir::AllEntries | QDir::Hidden | QDir::System);
    }
};

} // namespace

// Each answer of a file system that has no second names: the lock is made at its name, whole,
// held, and gone with its holder; no side file stays.
TEST_F(SperreOhneZweitnamen, DieSperreEntstehtAnIhremNamen)
{
    SperrNameVerknuepfen = ohneZweitnamen;
    const QByteArray eigen = "pid=" + QByteArray::number(QCoreApplication::applicationPid());
    for (const int nr : {EPERM, ENOTSUP, EXDEV, ENOSYS}) {
        SCOPED_TRACE(nr);
        verweigert = nr;
        verknuepfungen = 0;
        {
            const Schreibsperre s(g);
            EXPECT_TRUE(s.gehalten());
            EXPECT_GE(verknuepfungen, 1);
            EXPECT_TRUE(bytes(dat(mehrplatz::SperrDatei)).contains(eigen));
            EXPECT_EQ(nebendateien(), QStringList());
        }
        EXPECT_FALSE(QFile::exists(dat(mehrplatz::SperrDatei)));
        EXPECT_TRUE(dialogs->messages().isEmpty()) << qPrintable(dialogs->lastMessage().text);
    }
}

// The lock's write fails (the disk full) just as another program takes the lock at its name: the
// file this program made goes, the other program's lock stays as it is, and the lock is not
// taken (its holder runs: the user is asked and cancels).
TEST_F(SperreOhneZweitnamen, EinMisslungenerSchreibvorgangEntferntNurDieEigeneDatei)
{
    const QString pfad = dat(mehrplatz::SperrDatei);
    const QString fremd = dat(QStringLiteral("fremd.lck"));
    const QByteArray text = QStringLiteral("rechner=%1\nbenutzer=frau.alt\npid=%2\nstart=%3\ntoken=FREMD\nsystemsperre=1\n")
                                .arg(QSysInfo::machineHostName())
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                .toUtf8();
    writeBytes(fremd, text);
    // Its holder keeps the system's lock on it.
    const int halter = ::open(QFile::encodeName(fremd).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(halter, 0);
    ASSERT_TRUE(SystemsperreSetzen(halter, true));
    struct stat vorher {};
    ASSERT_EQ(::fstat(halter, &vorher), 0);
    std::snprintf(fremdeSperre, sizeof fremdeSperre, "%s", QFile::encodeName(fremd).constData());
    std::snprintf(sperrName, sizeof sperrName, "%s", QFile::encodeName(pfad).constData());
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &grenze), 0);
    getauscht = 0;
    struct sigaction neu {}, alt {};
    neu.sa_handler = grenzeErreicht;
    sigemptyset(&neu.sa_mask);
    ASSERT_EQ(::sigaction(SIGXFSZ, &neu, &alt), 0);
    SperrNameVerknuepfen = ohneZweitnamenUndVoll;
    dialogs->answerMessage(MsgAnswer::Cancel);
    bool gehalten = true;
    {
        const Schreibsperre s(g);
        gehalten = s.gehalten();
    }
    SperrNameVerknuepfen = nullptr;
    ::sigaction(SIGXFSZ, &alt, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &grenze);
    EXPECT_EQ(getauscht, 1);
    EXPECT_FALSE(gehalten);
    struct stat danach {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &danach), 0) << "the other program's lock was removed";
    EXPECT_EQ(danach.st_ino, vorher.st_ino);
    EXPECT_EQ(bytes(pfad), text);
    EXPECT_EQ(nebendateien(), QStringList());
    ::close(halter);
}
