// An archive read is opened once: the checks of its directory and libzip's reading of its
// entries are made on one open file, never on what a second look at the name would find.
#include "platform/journal/Datenordner.h"
#include "platform/zip/ZipArchiv.h"

#include <QFileInfo>
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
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
