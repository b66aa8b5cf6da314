// An archive read is opened once: the checks of its directory and libzip's reading of its
// entries are made on one open file, never on what a second look at the name would find.
#include "common/Prozessausgabe.h"
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace velto;

TEST(ZipEinmal, AnArchiveIsOpenedOnceForItsChecksAndItsEntries)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString quelle = tmp.filePath(QStringLiteral("quelle"));
    ASSERT_TRUE(QDir().mkpath(quelle));
    {
        QFile f(quelle + QStringLiteral("/DZSN.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(653, 'x'));
    }
    const QString archiv = tmp.filePath(QStringLiteral("Einmal.zip"));
    ZipArchiv packen;
    ASSERT_EQ(packen.ArchivAnlegen(OffenerOrdner::oeffnen(QFileInfo(archiv).absolutePath()), QFileInfo(archiv).fileName()), ZipOk);
    packen.PackOption = 0;
    packen.ArchivOrdner = quelle;
    ASSERT_EQ(packen.DateiHinzufuegen(quelle + QStringLiteral("/DZSN.DAT")), ZipOk);
    ASSERT_EQ(packen.ArchivSchreiben(), ZipOk);
    ASSERT_EQ(packen.ArchivSchliessen(), ZipOk);

    velto::testing::oeffnungenZaehlen({QStringLiteral("Einmal.zip")});
    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archiv), ZipOk);
    ASSERT_EQ(z.Eintraege().size(), 1);
    z.ArchivSchliessen();
    EXPECT_EQ(velto::testing::oeffnungen(QStringLiteral("Einmal.zip")), 1);
}

// A file handed over as its caller opened it is packed from that open, from its start, and not
// opened again. It is packed only while its name still leads to it, as a file added by its name
// is; one not open to be read is refused too, and a refused open is closed.
TEST(ZipEinmal, AFileHandedOverOpenIsPackedFromThatOpenWhileItsNameLeadsToIt)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString quelle = tmp.filePath(QStringLiteral("quelle"));
    ASSERT_TRUE(QDir().mkpath(quelle));
    const QString datei = quelle + QStringLiteral("/ALDATZ.DAT");
    const QString ersetzt = quelle + QStringLiteral("/BEMPERS.DAT");
    const QString anderes = quelle + QStringLiteral("/anderes");
    const QByteArray inhalt(700, 'a');
    for (const QString& pfad : {datei, ersetzt, anderes}) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pfad == anderes ? QByteArray(900, 'b') : inhalt);
    }
    const auto oeffnen = [](const QString& pfad, int flags) { return ::open(QFile::encodeName(pfad).constData(), flags | O_CLOEXEC); };
    // Opened to be read and written, as a copy is made, its place at its end.
    const int fd = oeffnen(datei, O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 0, SEEK_END), off_t(inhalt.size()));
    const int nurSchreiben = oeffnen(datei, O_WRONLY);
    const int vorher = oeffnen(ersetzt, O_RDONLY);
    ASSERT_GE(nurSchreiben, 0);
    ASSERT_GE(vorher, 0);
    // Another file put at the second one's name.
    ASSERT_TRUE(QFile::remove(ersetzt));
    ASSERT_TRUE(QFile::rename(anderes, ersetzt));

    const QString archiv = tmp.filePath(QStringLiteral("Offen.zip"));
    ZipArchiv packen;
    ASSERT_EQ(packen.ArchivAnlegen(OffenerOrdner::oeffnen(tmp.path()), QFileInfo(archiv).fileName()), ZipOk);
    packen.ArchivOrdner = quelle;
    EXPECT_EQ(packen.DateiHinzufuegen(datei, nurSchreiben), ZipFehlerDatei);
    EXPECT_EQ(::fcntl(nurSchreiben, F_GETFD), -1) << "a refused open is closed";
    EXPECT_EQ(packen.DateiHinzufuegen(ersetzt, vorher), ZipFehlerDatei) << "its name leads to another file";
    EXPECT_EQ(::fcntl(vorher, F_GETFD), -1) << "a refused open is closed";
    velto::testing::oeffnungenZaehlen({QStringLiteral("ALDATZ.DAT")});
    ASSERT_EQ(packen.DateiHinzufuegen(datei, fd), ZipOk);
    ASSERT_EQ(packen.ArchivSchreiben(), ZipOk);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the open is closed once packed";
    ASSERT_EQ(packen.ArchivSchliessen(), ZipOk);
    EXPECT_EQ(velto::testing::oeffnungen(QStringLiteral("ALDATZ.DAT")), 0);

    ZipArchiv z;
    ASSERT_EQ(z.ArchivOeffnen(archiv), ZipOk);
    QByteArray gepackt;
    ASSERT_EQ(z.EintragLesen(QStringLiteral("ALDATZ.DAT"), gepackt, 1 << 20), ZipOk);
    EXPECT_EQ(gepackt, inhalt);
}

namespace {

// The descriptor of this process that is an open of the file of `geraet` and `knoten`; -1 when none is.
int offenAuf(dev_t geraet, ino_t knoten)
{
    for (const QString& n : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        struct stat st {};
        if (::fstat(n.toInt(), &st) == 0 && st.st_dev == geraet && st.st_ino == knoten)
            return n.toInt();
    }
    return -1;
}

} // namespace

// The archive just written is read back through the open it was written through, not opened
// again by its name; only while its name still leads to that very file: an archive another
// account put at the name meanwhile is opened as any archive is, and it is that one which is read.
TEST(ZipEinmal, AnArchiveWrittenIsReadBackThroughItsOpenOnlyWhileItsNameLeadsToIt)
{
    for (const bool ersetzt : {false, true}) {
        SCOPED_TRACE(ersetzt ? "another archive renamed over it" : "the archive stays");
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString quelle = tmp.filePath(QStringLiteral("quelle"));
        ASSERT_TRUE(QDir().mkpath(quelle));
        for (const char* n : {"/DZSN.DAT", "/FREMD.DAT"}) {
            QFile f(quelle + QString::fromLatin1(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(300, 'x'));
        }
        const auto packen = [&](const QString& name, const char* datei, int* fertig) {
            ZipArchiv z;
            if (z.ArchivAnlegen(OffenerOrdner::oeffnen(tmp.path()), name) != ZipOk)
                return false;
            z.PackOption = 0;
            z.ArchivOrdner = quelle;
            if (fertig && z.GeschriebenesNehmen() != -1)
                return false; // nothing written yet
            const bool ok = z.DateiHinzufuegen(quelle + QString::fromLatin1(datei)) == ZipOk && z.ArchivSchreiben() == ZipOk;
            if (fertig)
                *fertig = z.GeschriebenesNehmen();
            z.ArchivSchliessen();
            return ok;
        };
        int fertig = -1;
        ASSERT_TRUE(packen(QStringLiteral("Zurueck.zip"), "/DZSN.DAT", &fertig));
        ASSERT_GE(fertig, 0);
        struct stat geschrieben {};
        ASSERT_EQ(::fstat(fertig, &geschrieben), 0);
        if (ersetzt) {
            ASSERT_TRUE(packen(QStringLiteral("Fremd.zip"), "/FREMD.DAT", nullptr));
            ASSERT_EQ(::rename(QFile::encodeName(tmp.filePath(QStringLiteral("Fremd.zip"))).constData(),
                               QFile::encodeName(tmp.filePath(QStringLiteral("Zurueck.zip"))).constData()),
                      0);
        }
        velto::testing::oeffnungenZaehlen({QStringLiteral("Zurueck.zip")});
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(tmp.filePath(QStringLiteral("Zurueck.zip")), fertig), ZipOk);
        ASSERT_EQ(z.Eintraege().size(), 1);
        EXPECT_EQ(z.Eintraege().at(0).name, ersetzt ? QStringLiteral("FREMD.DAT") : QStringLiteral("DZSN.DAT"));
        z.ArchivSchliessen();
        EXPECT_EQ(offenAuf(geschrieben.st_dev, geschrieben.st_ino), -1) << "the open taken over is closed, used or not";
        EXPECT_EQ(velto::testing::oeffnungen(QStringLiteral("Zurueck.zip")), ersetzt ? 1 : 0);
    }
}

// Within one operation a file unpacked into a data folder is read there through the open that
// made it, not opened again; only while its name still leads to that very file: a file another
// account exchanged with it or renamed over it after the unpack is opened as any file is, and
// what is read is what stands at the name.
TEST(ZipEinmal, AnUnpackedFileIsReadThroughTheOpenThatMadeItOnlyWhileItsNameLeadsToIt)
{
    enum class Tausch { Keiner, Austauschen, Ueberschreiben };
    const struct {
        const char* name;
        Tausch tausch;
    } faelle[] = {{"stays", Tausch::Keiner}, {"exchanged", Tausch::Austauschen}, {"renamed over", Tausch::Ueberschreiben}};
    const QByteArray inhalt(653, 'x');
    const QByteArray fremd(653, 'y');
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString quelle = tmp.filePath(QStringLiteral("quelle"));
        const QString daten = tmp.filePath(QStringLiteral("daten"));
        const QString lauf = daten + QStringLiteral("/lauf");
        ASSERT_TRUE(QDir().mkpath(quelle));
        ASSERT_TRUE(QDir().mkpath(lauf));
        {
            QFile d(quelle + QStringLiteral("/DZSN.DAT"));
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write(inhalt);
            QFile a(lauf + QStringLiteral("/anders"));
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write(fremd);
        }
        const QString archiv = tmp.filePath(QStringLiteral("Klasse.zip"));
        ZipArchiv packen;
        ASSERT_EQ(packen.ArchivAnlegen(OffenerOrdner::oeffnen(tmp.path()), QFileInfo(archiv).fileName()), ZipOk);
        packen.ArchivOrdner = quelle;
        ASSERT_EQ(packen.DateiHinzufuegen(quelle + QStringLiteral("/DZSN.DAT")), ZipOk);
        ASSERT_EQ(packen.ArchivSchreiben(), ZipOk);
        ASSERT_EQ(packen.ArchivSchliessen(), ZipOk);
        ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
        {
            const OrdnerIndexKlammer klammer;
            ZipArchiv z;
            ASSERT_EQ(z.ArchivOeffnen(archiv), ZipOk);
            z.setArchivOrdner(OffenerOrdner::oeffnen(lauf));
            ASSERT_EQ(z.AllesEntpacken(), ZipOk);
            z.ArchivSchliessen();
            const QString datei = lauf + QStringLiteral("/DZSN.DAT");
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(datei).constData(), &st), 0);
            const int gehalten = offenAuf(st.st_dev, st.st_ino);
            ASSERT_GE(gehalten, 0) << "the open that made the file is kept";
            const QByteArray anders = QFile::encodeName(lauf + QStringLiteral("/anders"));
            if (f.tausch == Tausch::Austauschen)
                ASSERT_EQ(::renameat2(AT_FDCWD, anders.constData(), AT_FDCWD, QFile::encodeName(datei).constData(),
                                      RENAME_EXCHANGE),
                          0);
            if (f.tausch == Tausch::Ueberschreiben)
                ASSERT_EQ(::rename(anders.constData(), QFile::encodeName(datei).constData()), 0);
            velto::testing::oeffnungenZaehlen({QStringLiteral("DZSN.DAT")});
            const int fd = GewoehnlicheDateiGeteilt(datei, O_RDONLY);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(test::DieselbeOeffnung(gehalten, fd), f.tausch == Tausch::Keiner);
            EXPECT_EQ(velto::testing::oeffnungen(QStringLiteral("DZSN.DAT")), f.tausch == Tausch::Keiner ? 0 : 1);
            QByteArray gelesen(700, '\0');
            const ssize_t n = ::pread(fd, gelesen.data(), size_t(gelesen.size()), 0);
            ::close(fd);
            gelesen.truncate(n < 0 ? 0 : int(n));
            EXPECT_EQ(gelesen, f.tausch == Tausch::Keiner ? inhalt : fremd);
        }
        DatenordnerFreigeben(daten);
    }
}

// An unpack of many files keeps no more opens of them than an operation keeps at most (a few
// dozen), and outside an operation none: an archive of thousands of files never runs the
// process out of descriptors.
TEST(ZipEinmal, AnUnpackOfManyFilesKeepsAFewOpensWithinAnOperationAndNoneOutside)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString quelle = tmp.filePath(QStringLiteral("quelle"));
    const QString daten = tmp.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(quelle));
    const QString archiv = tmp.filePath(QStringLiteral("Viele.zip"));
    ZipArchiv packen;
    ASSERT_EQ(packen.ArchivAnlegen(OffenerOrdner::oeffnen(tmp.path()), QFileInfo(archiv).fileName()), ZipOk);
    packen.ArchivOrdner = quelle;
    for (int i = 0; i < 200; ++i) {
        const QString pfad = quelle + QStringLiteral("/B%1.RTF").arg(i);
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("{\\rtf1}");
        d.close();
        ASSERT_EQ(packen.DateiHinzufuegen(pfad), ZipOk);
    }
    ASSERT_EQ(packen.ArchivSchreiben(), ZipOk);
    ASSERT_EQ(packen.ArchivSchliessen(), ZipOk);
    // The opens of this process of a file in `ordner`.
    const auto offene = [](const QString& ordner) {
        int n = 0;
        for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            n += QFileInfo(QStringLiteral("/proc/self/fd/") + fd).symLinkTarget().startsWith(ordner + QLatin1Char('/')) ? 1 : 0;
        return n;
    };
    // Outside an operation: the folders it holds and the file it writes, whatever their number.
    int ohne = 0;
    for (const bool inKlammer : {false, true}) {
        SCOPED_TRACE(inKlammer ? "within an operation" : "outside");
        const QString lauf = daten + (inKlammer ? QStringLiteral("/innen") : QStringLiteral("/aussen"));
        ASSERT_TRUE(QDir().mkpath(lauf));
        ASSERT_TRUE(DatenordnerEintragen(daten).isEmpty());
        {
            std::optional<OrdnerIndexKlammer> klammer;
            if (inKlammer)
                klammer.emplace();
            ZipArchiv z;
            ASSERT_EQ(z.ArchivOeffnen(archiv), ZipOk);
            z.setArchivOrdner(OffenerOrdner::oeffnen(lauf));
            // The most opens of its files while it unpacks (the one it writes among them).
            int hoechstens = 0;
            z.Fortschritt = [&] { hoechstens = std::max(hoechstens, offene(lauf)); };
            ASSERT_EQ(z.AllesEntpacken(), ZipOk);
            z.ArchivSchliessen();
            ASSERT_EQ(QDir(lauf).entryList(QDir::Files).size(), 200);
            if (inKlammer) {
                EXPECT_LE(hoechstens, ohne + 64);
                EXPECT_LE(offene(lauf), 64);
            } else {
                EXPECT_LE(hoechstens, 3);
                EXPECT_EQ(offene(lauf), 0);
                ohne = hoechstens;
            }
        }
        DatenordnerFreigeben(daten);
    }
}
