// What the coordinator's exports and read-backs leave in shared folders. While colleagues open the
// same data set, each program a process of its own, every file an export makes in the shared
// folder (the probe, the archive written beside its place, the zip library's temporary file, its
// work folder) lies under the exporting program's lock, so that no other program's load takes it
// for left over and sweeps it away; what killed runs left, the next load sweeps, and only that.
// A read-back that finds the disk full at the unpack says so.
#include "journal/ToterLauf.h"
#include "common/Prozessausgabe.h"
#include "common/Zeitgrenze.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Journal.h"
#include "platform/journal/Sperre.h"
#include "platform/zip/ZipArchiv.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "transport/Klassenauszug.h"
#include "transport/Klasseneinlesen.h"
#include "records/testing/DatensatzBauer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velto;

namespace {

class MehrplatzAuszug : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schnell.isValid());
        daten = schnell.path() + QStringLiteral("/daten/");
        prg = schnell.path() + QStringLiteral("/prg/");
        QDir().mkpath(daten);
        QDir().mkpath(prg);
        QDir().mkpath(schnell.path() + QStringLiteral("/tmp"));
        DatensatzBauer b;
        b.schule().setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        b.klasse(QStringLiteral("3a"), 3);
        for (int i = 1; i <= 12; ++i)
            b.schueler(QStringLiteral("3a"), QStringLiteral("Kind%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("Kim"), QStringLiteral("W"))
                ->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten(QLatin1Char('J'), "3RD"));
        QString fehler;
        ASSERT_TRUE(b.schreiben(daten, prg, &fehler)) << fehler.toStdString();
    }

    std::unique_ptr<QProcess> starten(const QStringList& argumente)
    {
        auto p = std::make_unique<QProcess>();
        // Its temporary files in the test's own folder: what a helper killed in the middle of
        // an export leaves there goes with the test's folder.
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("TMPDIR"), schnell.path() + QStringLiteral("/tmp"));
        p->setProcessEnvironment(umgebung);
        p->start(QStringLiteral(VELTO_TRANSPORT_HELFER), argumente);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static void anlegen(const QString& pfad) { ASSERT_TRUE(test::LeereDateiAnlegen(pfad)); }

    // The data set copied into the folder `neu` and loaded there as `g`.
    void datenNach(const QString& neu, VlGlobal& g)
    {
        QDir().mkpath(neu);
        for (const QString& n : QDir(daten).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(daten + n, neu + n)) << n.toStdString();
        g.DatPfad = neu;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    }

    QTemporaryDir schnell{test::SpeicherOrdnerMuster(QStringLiteral("velto-auszug"))};
    QString daten;
    QString prg;
};

} // namespace

// Another account puts files into the export's working folder while it writes there: the
// archive holds what the export wrote, and none of them.
TEST_F(MehrplatzAuszug, WhatAnotherAccountPutsIntoTheExportsFolderStaysOutOfTheArchive)
{
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    const QString archiv = schnell.path() + QStringLiteral("/Klasse.zip");
    const auto namen = [&] {
        ZipArchiv z;
        QStringList n;
        if (z.ArchivOeffnen(archiv) == ZipOk)
            for (const ZipEintrag& e : z.Eintraege())
                n << e.name;
        n.sort();
        return n;
    };
    ASSERT_TRUE(KlasseAusgeben(g, 1, archiv, {})) << dialoge->lastMessage().text.toStdString();
    const QStringList sonst = namen();
    ASSERT_FALSE(sonst.isEmpty());
    ASSERT_TRUE(QFile::remove(archiv));

    // The clock is asked once the class's files stand in the working folder, before they are packed.
    int gepflanzt = 0;
    TransportUmgebung u;
    u.jetzt = [&] {
        const QDateTime jetzt(QDate(2026, 3, 17), QTime(10, 0));
        if (gepflanzt > 0)
            return jetzt;
        QDirIterator it(daten, {QStringLiteral("lauf-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ordner = it.next() + QLatin1Char('/');
            for (const char* n : {".tausch", "FREMD.DAT", "J_3a_1_Fremd_1.RTF", "dzsn.dat"}) {
                QFile f(ordner + QLatin1String(n));
                if (f.open(QIODevice::WriteOnly) && f.write("fremd") == 5)
                    ++gepflanzt;
            }
        }
        return jetzt;
    };
    ASSERT_TRUE(KlasseAusgeben(g, 1, archiv, u)) << dialoge->lastMessage().text.toStdString();
    EXPECT_EQ(gepflanzt, 4);
    EXPECT_EQ(namen(), sonst);
    AnwesenheitAbmelden(g);
}

// Two programs open the set over and over while a third exports the class 50 times into the data
// folder, or into the program folder (which every load looks after as well): every export
// stands, none is told it could not write its archive, the openers are never refused, and
// nothing of the exports is left in the folder.
TEST_F(MehrplatzAuszug, ExportsIntoAFolderOthersLoadsLookAfterAllStand)
{
    constexpr int kAusgaben = 50;
    for (const QString* ziel : {&daten, &prg}) {
        SCOPED_TRACE(ziel->toStdString());
        const QString los = schnell.path() + QStringLiteral("/los") + QFileInfo(QDir::cleanPath(*ziel)).fileName();
        const QString ende = los + QStringLiteral(".ende");
        std::vector<std::unique_ptr<QProcess>> oeffner;
        for (int i = 0; i < 2; ++i)
            oeffner.push_back(starten({QStringLiteral("oeffnen"), daten, prg, ende}));
        auto aus = starten({QStringLiteral("ausgeben"), daten, prg, *ziel, QString::number(kAusgaben), los});
        for (auto& p : oeffner)
            ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
        ASSERT_TRUE(velto::test::AusgabeBis(*aus, "geladen").contains("geladen")) << aus->readAllStandardError().constData();
        anlegen(los);

        // Decided by the exports it finished, each of which it says: the only bound on time is a
        // backstop against one that never ends (AusgabeBis), whatever the load makes of the 50.
        const QByteArray bericht = velto::test::AusgabeBis(*aus, "fertig ");
        ASSERT_TRUE(bericht.contains("fertig ") && aus->waitForFinished(int(velto::test::kNotbremseMs))) << bericht.constData();
        anlegen(ende);
        EXPECT_TRUE(bericht.contains("fertig " + QByteArray::number(kAusgaben) + " 0\n")) << bericht.constData();
        EXPECT_FALSE(bericht.contains("box ")) << bericht.constData();
        for (int i = 0; i < kAusgaben; ++i)
            EXPECT_TRUE(QFileInfo(*ziel + QStringLiteral("Klasse%1.zip").arg(i)).isFile()) << i;
        for (auto& p : oeffner) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QByteArray o = p->readAllStandardOutput();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("fertig [1-9][0-9]* 0\n")).match(QString::fromUtf8(o)).hasMatch())
                << o.constData();
            EXPECT_FALSE(o.contains("box ")) << o.constData();
        }
        const QStringList reste =
            QDir(*ziel).entryList({QStringLiteral(".velto-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        EXPECT_TRUE(reste.isEmpty()) << qPrintable(reste.join(' '));
        EXPECT_FALSE(QFileInfo::exists(*ziel + QStringLiteral("sicherungen")));
    }
}

namespace {

void schreiben(const QString& pfad, const QByteArray& inhalt) { ASSERT_TRUE(test::DateiSchreiben(pfad, inhalt)); }

// Another program holding the lock of its changes in the data folder, as a program in the
// middle of an export or read-back does.
struct LaufenderLauf {
    LaufenderLauf(const QString& ordner, const QString& kennung)
    {
        p.start(QStringLiteral(VELTO_SPERRE_HELFER), {ordner, kennung});
        gehalten = p.waitForStarted() && velto::test::AusgabeBis(p, "gehalten").contains("gehalten");
    }
    ~LaufenderLauf()
    {
        p.kill();
        p.waitForFinished(10000);
    }
    QProcess p;
    bool gehalten = false;
};

} // namespace

// The load sweeps what killed exports and read-backs of this account left in the data folder
// (each folder on its run's book): the work folder of a run whose program's lock is free, and a
// read-back's backup folder marked unfinished that holds nothing it replaced (half copied, or every
// copy the data as it is), without a word. A running program's work folder stays, as do a work
// folder that names no program (an earlier version's, for the next read-back, which has the data
// set to itself), a finished read-back's backup, and a work folder of a gone run that is on no book
// of this account (another account's), which is named once.
TEST_F(MehrplatzAuszug, TheLoadSweepsWhatKilledRunsLeftAndNothingElse)
{
    setLaufresteEntfernen(KlassenLaufresteEntfernen);
    const QByteArray dz = [this] {
        QFile f(DateiPfad(daten + QStringLiteral("DZSN.DAT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(dz.isEmpty());
    const LaufenderLauf laeuft(daten, QStringLiteral("LEBT0000"));
    ASSERT_TRUE(laeuft.gehalten);
    const QByteArray marke = "DZSN.DAT;" + QCryptographicHash::hash(dz, QCryptographicHash::Sha256).toHex() + "\r\n";
    const struct {
        const char* ordner;
        const char* marke; // nullptr: none
        QByteArray dzsn;   // null: no copy
        bool bleibt;
    } faelle[] = {
        {"tempaq/lauf-TOT00000-abc123", nullptr, dz, false},      // its program is gone
        {"tempaq/lauf-LEBT0000-def456", nullptr, dz, true},       // its program runs
        {"tempaq/lauf-ghi789", nullptr, dz, true},                // names no program
        {"Einlesen_3a_010126_1000", marke.constData(), dz.left(10), false}, // killed while copying
        {"Einlesen_3a_010126_1001", marke.constData(), dz, false},          // its change never stood
        {"Einlesen_3a_010126_1002", nullptr, dz, true},                     // finished
    };
    for (const auto& f : faelle) {
        QDir().mkpath(daten + f.ordner);
        ASSERT_TRUE(test::VomToterLauf(daten + f.ordner, QStringLiteral("TOT00000")));
        if (f.marke)
            schreiben(daten + f.ordner + "/EINLESEN.UNFERTIG", f.marke);
        if (!f.dzsn.isNull())
            schreiben(daten + f.ordner + "/DZSN.DAT", f.dzsn);
    }
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen) << dialoge->lastMessage().text.toStdString();
    for (const auto& f : faelle)
        EXPECT_EQ(QFileInfo(daten + f.ordner).isDir(), f.bleibt) << f.ordner;
    EXPECT_TRUE(dialoge->messages().isEmpty()) << dialoge->lastMessage().text.toStdString();
    AnwesenheitAbmelden(g);

    // Another account's run's folder, its program gone: left as it is, named once.
    const QString fremd = daten + "tempaq/lauf-TOT00001-jkl012";
    schreiben(fremd + "/DZSN.DAT", dz);
    for (int mal = 0; mal < 2; ++mal) {
        dialoge->clear();
        VlGlobal h;
        h.DatPfad = daten;
        h.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(h), LadeErgebnis::Geladen) << dialoge->lastMessage().text.toStdString();
        EXPECT_TRUE(QFile::exists(fremd + "/DZSN.DAT"));
        EXPECT_EQ(dialoge->messages().size(), mal == 0 ? 1 : 0);
        if (mal == 0)
            EXPECT_TRUE(dialoge->lastMessage().text.startsWith(
                QStringLiteral("Der Ordner %1 wurde nicht entfernt").arg(QDir::toNativeSeparators(fremd))))
                << dialoge->lastMessage().text.toStdString();
        AnwesenheitAbmelden(h);
    }
    setLaufresteEntfernen({});
}

namespace {

// A small memory file system (`groesse` as mount takes it) at `ordner`, in a mount namespace of
// this test's own; false where the system allows none.
bool kleinePlatte(const QString& ordner, const char* groesse)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", QFile::encodeName(ordner).constData(), "tmpfs", 0, groesse) == 0;
}

} // namespace

// A read-back whose data folder has no room left for the unpacked files says that the disk is
// full, and leaves nothing behind. On a small memory file system of its own (in a mount
// namespace of this test's own), where the system allows one.
TEST_F(MehrplatzAuszug, AReadBackOntoAFullDiskSaysTheDiskIsFull)
{
    QTemporaryDir klein;
    ASSERT_TRUE(klein.isValid());
    if (!kleinePlatte(klein.path(), "size=512k"))
        GTEST_SKIP() << "no mount namespace of its own here";
    // The data set onto the small disk, its class exported beside it.
    const QString neu = klein.path() + QStringLiteral("/daten/");
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    datenNach(neu, g);
    const QString archiv = schnell.path() + QStringLiteral("/Klasse.zip");
    ASSERT_TRUE(KlasseAusgeben(g, 1, archiv, {})) << dialoge->lastMessage().text.toStdString();
    // Every block of the disk taken.
    {
        QFile voll(klein.path() + QStringLiteral("/voll"));
        ASSERT_TRUE(voll.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (voll.write(block) == block.size()) {
        }
    }
    dialoge->clear();
    EXPECT_FALSE(KlassenArchivEinlesen(g, archiv, {}));
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_TRUE(dialoge->messages().first().text.contains(QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.")))
        << dialoge->messages().first().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(neu + QStringLiteral("tempaq")));
    // Detached at once though the test's program still has files open there, so that its
    // folder can be removed and nothing of the test stays in the temporary folder.
    ::umount2(QFile::encodeName(klein.path()).constData(), MNT_DETACH);
}

// A read-back onto a disk filled to every level, from none free to room for all: wherever a write
// fails for the room, the message says that the disk is full, whichever step met it (the unpack,
// the swap of the unpacked files into place, the read-back's own change).
TEST_F(MehrplatzAuszug, AReadBackOntoADiskFullAtAnyLevelSaysTheDiskIsFull)
{
    QTemporaryDir klein;
    ASSERT_TRUE(klein.isValid());
    if (!kleinePlatte(klein.path(), "size=1m"))
        GTEST_SKIP() << "no mount namespace of its own here";
    const QString archiv = schnell.path() + QStringLiteral("/Klasse.zip");
    {
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        g.DatPfad = daten;
        g.PrgPfad = prg;
        ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
        ASSERT_TRUE(KlasseAusgeben(g, 1, archiv, {})) << dialoge->lastMessage().text.toStdString();
        AnwesenheitAbmelden(g);
    }
    const QString neu = klein.path() + QStringLiteral("/daten/");
    const QString voll = klein.path() + QStringLiteral("/voll");
    int gescheitert = 0;
    bool eingelesen = false;
    for (qint64 frei = 0; !eingelesen && frei < 768 * 1024; frei += 4096) {
        SCOPED_TRACE(frei);
        QFile::remove(voll);
        QDir(neu).removeRecursively();
        ScriptedDialogsGuard dialoge;
        VlGlobal g;
        datenNach(neu, g);
        {
            // The disk filled up to `frei` bytes.
            struct statvfs st {};
            ASSERT_EQ(::statvfs(QFile::encodeName(klein.path()).constData(), &st), 0);
            const qint64 fuellen = qint64(st.f_bavail) * qint64(st.f_frsize) - frei;
            QFile f(voll);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            for (qint64 n = 0; n + block.size() <= fuellen && f.write(block) == block.size(); n += block.size()) {
            }
        }
        dialoge->clear();
        eingelesen = KlassenArchivEinlesen(g, archiv, {});
        if (!eingelesen) {
            ++gescheitert;
            ASSERT_FALSE(dialoge->messages().isEmpty());
            QString alle;
            for (const MessageRequest& m : dialoge->messages())
                alle += m.text + QStringLiteral(" | ");
            EXPECT_TRUE(alle.contains(QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei."))) << qPrintable(alle);
        }
        AnwesenheitAbmelden(g);
        g.Dateien.alleSchliessen();
    }
    EXPECT_TRUE(eingelesen);
    EXPECT_GT(gescheitert, 2);
    std::printf("a read-back onto a disk full at %d levels: the full disk named at each\n", gescheitert);
    // Detached at once though the test's program still has files open there, so that its
    // folder can be removed and nothing of the test stays in the temporary folder.
    ::umount2(QFile::encodeName(klein.path()).constData(), MNT_DETACH);
}

// An export killed at any moment leaves in its target folder only what the next export into the
// folder takes away: the lock of its changes, the probe of the medium, the archive being written
// and the zip library's temporary file, each a side file of the killed program under that lock.
TEST_F(MehrplatzAuszug, WhatAKilledExportLeavesInItsTargetTheNextExportTakesAway)
{
    const QString ziel = schnell.path() + QStringLiteral("/stick/");
    QDir().mkpath(ziel);
    ScriptedDialogsGuard dialoge;
    VlGlobal g;
    g.DatPfad = daten;
    g.PrgPfad = prg;
    ASSERT_EQ(LadeDaten(g), LadeErgebnis::Geladen);
    const auto reste = [&ziel] {
        return QDir(ziel).entryList({QStringLiteral(".velto*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    constexpr int kRunden = 16;
    int mitResten = 0;
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QString los = schnell.path() + QStringLiteral("/los-getoetet%1").arg(runde);
        auto p = starten({QStringLiteral("ausgeben"), daten, prg, ziel, QStringLiteral("1000"), los});
        ASSERT_TRUE(velto::test::AusgabeBis(*p, "geladen").contains("geladen")) << p->readAllStandardError().constData();
        anlegen(los);
        QThread::msleep(QRandomGenerator::global()->bounded(0, 120));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        mitResten += reste().isEmpty() ? 0 : 1;
        dialoge->clear();
        ASSERT_TRUE(KlasseAusgeben(g, 1, ziel + QStringLiteral("naechste.zip"), {})) << qPrintable(dialoge->lastMessage().text);
        EXPECT_TRUE(reste().isEmpty()) << qPrintable(reste().join(' '));
        for (const QString& z : QDir(ziel).entryList({QStringLiteral("*.zip")}, QDir::Files))
            QFile::remove(ziel + z);
    }
    std::printf("%d of %d killed exports left side files in their target, each taken away by the next export\n",
                mitResten, kRunden);
    AnwesenheitAbmelden(g);
}
