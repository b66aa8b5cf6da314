// Backups of a data folder on a nearly full disk (a small file system of its own, mounted for
// the test): the state's second names cost no room there, and the copies of the files written
// in place go where the archive goes; a disk with room for the archive alone takes it packed
// from the data files under the lock. A backup fails only where it cannot be made at all, and
// then says why. Mounting needs the system's administrator: elsewhere the test is skipped.
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateinamen.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/Mehrplatz.h"
#include "shell/KlasseDrittA.h"
#include "shell/Sicherung.h"
#include "transport/Transport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace velto;

namespace {

constexpr int kSchueler = 4;

class VollePlatte : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString platte, daten, prg, prgZurueck, stick;
    bool eingehaengt = false;
    ScriptedDialogsGuard dialoge;
    const QDate heute{2025, 11, 15};
    int zurueckgeholt = 0;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system for the data folder needs the administrator";
        ASSERT_TRUE(dir.isValid());
        platte = dir.path() + "/platte/";
        daten = platte + "daten/";
        prg = dir.path() + "/prg/";
        prgZurueck = dir.path() + "/prg-zurueck/";
        stick = dir.path() + "/stick/";
        for (const QString& o : {platte, prg, prgZurueck, stick})
            ASSERT_TRUE(QDir().mkpath(o));
        if (::mount("tmpfs", QFile::encodeName(platte).constData(), "tmpfs", 0, "size=1m,mode=0755") != 0)
            GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
        eingehaengt = true;
    }
    void TearDown() override
    {
        if (eingehaengt)
            ::umount2(QFile::encodeName(platte).constData(), MNT_DETACH);
    }

    // The data set written anew on the small disk, with remark files, and loaded.
    std::unique_ptr<VlGlobal> frisch()
    {
        QFile::remove(platte + "fueller");
        QDir(daten).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(daten));
        QString fehler;
        EXPECT_TRUE(test::KlasseDrittASchreiben(daten, prg, kSchueler, "Bemerkung von Kind", &fehler)) << fehler.toStdString();
        for (const QString& n : QDir(prg).entryList(QDir::Files))
            if (!QFileInfo::exists(prgZurueck + n))
                EXPECT_TRUE(QFile::copy(prg + n, prgZurueck + n));
        auto g = std::make_unique<VlGlobal>();
        g->DatPfad = daten;
        g->PrgPfad = prg;
        g->BasisPfad = prg;
        g->Heute = [this] { return heute; };
        EXPECT_EQ(LadeDaten(*g), LadeErgebnis::Geladen);
        return g;
    }

    qint64 frei() const
    {
        struct statvfs v {};
        return ::statvfs(QFile::encodeName(platte).constData(), &v) == 0 ? qint64(v.f_bavail) * qint64(v.f_frsize) : -1;
    }
    // The disk filled up to `bleibt` bytes.
    void fuellen(qint64 bleibt)
    {
        QFile f(platte + "fueller");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const QByteArray stueck(4096, 'x');
        while (frei() > bleibt)
            ASSERT_EQ(f.write(stueck), stueck.size());
        f.close();
        ASSERT_EQ(frei(), bleibt);
    }

    QStringList boxen()
    {
        QStringList t;
        for (const MessageRequest& m : dialoge->messages())
            t << m.text;
        return t;
    }

    // The archive taken back into a folder of its own: the data set's files as the data folder
    // holds them.
    void zurueckholenWieDaten(const QString& archiv)
    {
        VlGlobal h;
        h.PrgPfad = prgZurueck;
        h.BasisPfad = prgZurueck;
        QString ordner = dir.path() + QStringLiteral("/zurueck%1").arg(++zurueckgeholt);
        ASSERT_TRUE(QDir().mkpath(ordner));
        dialoge->clear();
        ASSERT_EQ(DatensatzEntpacken(h, archiv, ordner, {}), EntpackErgebnis::Entpackt) << boxen().join(" | ").toStdString();
        ASSERT_EQ(LadeDaten(h), LadeErgebnis::Geladen);
        for (const QString& n : QDir(daten).entryList(QDir::Files)) {
            if (IstVerwaltungsdatei(n))
                continue;
            EXPECT_EQ(GewoehnlicheDateiLesen(h.DatPfad + n, 1 << 24).inhalt, GewoehnlicheDateiLesen(daten + n, 1 << 24).inhalt)
                << n.toStdString();
        }
        AnwesenheitAbmelden(h);
    }
};

} // namespace

namespace {

QStringList g_standOrte;
QStringList g_nichtGenommen; // files of the data folder that no state's folder holds under the lock
int g_beimArchiv = 0;        // files of the state lying beside the archive

} // namespace

// "Daten sichern" onto a medium with room, from a data disk with 44 KB and with 4 KB free:
// made, every file of the state lying in a state's folder while the lock is held (the copies
// that found no room on the data disk beside the archive), none packed from the data folder
// under the lock; taken back it holds every file of the data folder as it was. No state's
// folder is left on either.
TEST_F(VollePlatte, DatenSichernFromANearlyFullDiskIsMadeAndTakenBackWhole)
{
    g_standOrte = {daten + "sicherungen/", stick};
    DatensatzstandSchritt = [](const QString& datei) {
        if (datei.isEmpty())
            return;
        bool da = false;
        for (const QString& ort : std::as_const(g_standOrte))
            for (const QString& o : QDir(ort).entryList({".velto-stand-*"}, QDir::Dirs | QDir::Hidden))
                if (QFileInfo::exists(ort + o + "/" + datei)) {
                    da = true;
                    g_beimArchiv += ort == g_standOrte.last() ? 1 : 0;
                }
        if (!da)
            g_nichtGenommen << datei;
    };
    for (const qint64 bleibt : {qint64(44) * 1024, qint64(4) * 1024}) {
        SCOPED_TRACE(bleibt);
        const std::unique_ptr<VlGlobal> g = frisch();
        fuellen(bleibt);
        dialoge->clear();
        g_nichtGenommen.clear();
        g_beimArchiv = 0;
        const QString archiv = stick + QStringLiteral("Daten_%1.ZIP").arg(bleibt);
        EXPECT_TRUE(DatensatzPacken(*g, archiv)) << boxen().join(" | ").toStdString();
        EXPECT_TRUE(dialoge->lastMessage().text.endsWith(" kopiert.")) << boxen().join(" | ").toStdString();
        EXPECT_TRUE(g_nichtGenommen.isEmpty()) << g_nichtGenommen.join(", ").toStdString();
        // With 44 KB the copies of the record files fit beside their second names; with 4 KB
        // they go beside the archive.
        EXPECT_EQ(g_beimArchiv > 0, bleibt < 8 * 1024) << g_beimArchiv;
        std::printf("\"Daten sichern\" with %lld KB free on the data disk: %s, %d copies beside the archive\n",
                    bleibt / 1024, QFileInfo::exists(archiv) ? "made" : "not made", g_beimArchiv);
        AnwesenheitAbmelden(*g);
        zurueckholenWieDaten(archiv);
        EXPECT_TRUE(QDir(daten + "sicherungen").entryList({".velto-stand-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QDir(stick).entryList({".velto-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    DatensatzstandSchritt = nullptr;
}

// The backup at the end writes its archive onto the data disk itself: with 44 KB free the state's
// copies and the archive fit; with 12 KB the archive fits only without the copies, and it is
// packed again from the data files under the lock; either is made and taken back whole. With
// 4 KB free not even the archive fits, and the box says that the disk has no room (trying again
// would not help).
TEST_F(VollePlatte, TheBackupAtTheEndIsMadeWhereTheArchiveFitsAndElseSaysTheDiskIsFull)
{
    struct Fall {
        qint64 bleibt;
        bool gemacht;
    };
    const qint64 kb = 1024;
    for (const Fall f : {Fall{44 * kb, true}, Fall{12 * kb, true}, Fall{4 * kb, false}}) {
        SCOPED_TRACE(f.bleibt);
        const std::unique_ptr<VlGlobal> g = frisch();
        fuellen(f.bleibt);
        dialoge->clear();
        const bool gemacht = AutomatischeSicherung(*g, heute);
        std::printf("the backup at the end with %lld KB free on the data disk: %s\n", f.bleibt / 1024,
                    qPrintable(boxen().join(" | ")));
        ASSERT_EQ(dialoge->messages().size(), 1);
        EXPECT_EQ(gemacht, f.gemacht) << boxen().join(" | ").toStdString();
        if (gemacht) {
            EXPECT_TRUE(dialoge->lastMessage().text.endsWith(" kopiert."));
            AnwesenheitAbmelden(*g);
            zurueckholenWieDaten(SicherungsPfad(*g, heute));
        } else {
            EXPECT_TRUE(dialoge->lastMessage().text.contains("Auf dem Datenträger ist nicht genug Platz frei"))
                << dialoge->lastMessage().text.toStdString();
            EXPECT_FALSE(dialoge->lastMessage().text.contains("Nochmal versuchen"));
            EXPECT_FALSE(QFileInfo::exists(SicherungsPfad(*g, heute)));
            AnwesenheitAbmelden(*g);
        }
        EXPECT_TRUE(QDir(daten + "sicherungen").entryList({".velto-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}
