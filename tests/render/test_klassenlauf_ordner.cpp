// A class run of cards into PDF files on a large school's data folder: the folder is read once
// for the run, however many pupils and files; each card's content is synced as data, and the
// folders the run wrote into once at its end. Counted as the process asks the system.
#include "GuiUmgebung.h"
#include "Klasse8b.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printer/RecordingPrinter.h"
#include "reporttext/Bemerkungsdateien.h"
#include "tests/common/Systemaufrufe.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velto;

namespace {

const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

} // namespace

TEST(KlassenlaufOrdner, EinLaufLiestDenDatenordnerEinmalUndSichertJedeKarteAlsDaten)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    velto::testing::Klasse8b k;
    QList<velto::testing::Klasse8bSchueler> schueler;
    // Half of them with a remark of their own, whose card looks for it under another name too.
    for (const char* name : {"Adler", "Berg", "Conrad", "Dorn", "Eich", "Fink"}) {
        schueler << velto::testing::Klasse8bSchueler{name};
        schueler.back().eigeneBem = schueler.size() % 2 == 1;
    }
    ASSERT_TRUE(k.bauen(schueler));
    // The remark files of a school's other classes.
    for (int i = 0; i < 2000; ++i) {
        QFile f(k.daten + BemerkungsdateiName(QStringLiteral("J"), QStringLiteral("K%1").arg(i / 330), i / 11 % 30 + 1,
                                              QStringLiteral("Anders"), i % 11));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 x}");
    }
    velto::testing::ordnerZaehlen(k.daten);
    velto::testing::syncsUnterscheiden();
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const velto::testing::Aufrufe vorher = velto::testing::aufrufe();
        ASSERT_EQ(k.lauf(), LaufEnde::Fertig) << dialoge->lastMessage().text.toStdString();
        const velto::testing::Aufrufe lauf = velto::testing::aufrufe() - vorher;
        EXPECT_EQ(QDir(k.ordner()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 6);
        // Once at most: the second run may take over the first one's reading (kept true by a
        // watch on a local disk, or by the folder's unchanged stamp).
        EXPECT_LE(lauf.listungen, 1);
        // Six cards, each synced as data, and the cards' folder once.
        EXPECT_EQ(lauf.datenSyncs, 6);
        EXPECT_EQ(lauf.ordnerSyncs, 1);
        EXPECT_EQ(lauf.syncs, 7);
    }
}
