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
