// A backup opens each of its folders once, however many files it takes: its folder of copies is
// made and opened once from the backups' folder, every second name and copy is made from it,
// packed from it, and it is emptied and removed from the backups' folder as that was opened.
// Counted as the process asks the system (Systemaufrufe.cpp).
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/zip/ZipArchiv.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "shell/ShellFixture.h"
#include "shell/Sicherung.h"
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::testing;

TEST(SicherungOrdner, EineSicherungOeffnetIhrenKopienordnerEinmalWievieleDateienSieAuchNimmt)
{
    const QString Kopien = QStringLiteral(".velto-stand-");
    velto::testing::oeffnungenMitPraefixZaehlen(Kopien);
    QList<long> oeffnungen;
    for (const int dateien : {10, 300}) {
        SCOPED_TRACE(dateien);
        GeladenerDatensatz d;
        ASSERT_TRUE(d.geladen) << d.dialoge->lastMessage().text.toStdString();
        VlGlobal& g = d.g;
        const QString dat = g.DatPfad;
        for (int i = 0; i < dateien; ++i)
            ASSERT_TRUE(schreibeDatei(dat + QStringLiteral("J_4a_01_Abel_%1.rtf").arg(i + 1), "{\\rtf1 x}"));
        const long vorher = velto::testing::oeffnungen(Kopien);
        ASSERT_TRUE(AutomatischeSicherung(g, d.heute)) << d.dialoge->lastMessage().text.toStdString();
        oeffnungen << velto::testing::oeffnungen(Kopien) - vorher;
        // Every file went into the archive, and the folder of copies is gone.
        ZipArchiv z;
        ASSERT_EQ(z.ArchivOeffnen(dat + QStringLiteral("sicherungen/Z26_1234_151125.ZIP")), ZipOk);
        int bemerkungen = 0;
        for (const ZipEintrag& e : z.Eintraege())
            bemerkungen += e.name.startsWith(QStringLiteral("J_4a_01_Abel_")) ? 1 : 0;
        EXPECT_EQ(bemerkungen, dateien);
        EXPECT_TRUE(QDir(dat + QStringLiteral("sicherungen")).entryList({Kopien + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden).isEmpty());
        DatensatzSchliessen(g);
    }
    std::printf("opens of the folder of copies per backup: %ld at 10 files, %ld at 300\n", oeffnungen.at(0), oeffnungen.at(1));
    EXPECT_EQ(oeffnungen.at(0), oeffnungen.at(1));
    EXPECT_LE(oeffnungen.at(1), 2);
}
