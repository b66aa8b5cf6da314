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
        // Once at most: on a local disk a run may take over a reading a watch keeps true.
        EXPECT_LE(lauf.listungen, 1);
        // Six cards, each synced as data, and the cards' folder once; the first run makes that
        // folder, whose line on the run's book in the account's state folder is synced as data too.
        const int buch = runde == 0 ? 1 : 0;
        EXPECT_EQ(lauf.datenSyncs, 6 + buch);
        EXPECT_EQ(lauf.ordnerSyncs, 1);
        EXPECT_EQ(lauf.syncs, 7 + buch);
    }
}

// A card looks up its subject table, its subjects and its form again and again: it opens each
// record file once for all it reads there, not once per lookup. The next card opens them anew
// (a class run holds no lock; another workstation may replace a file between two cards). The
// run reads each pupil from the pupils' file before his card, and a second run, which finds
// the first one's cards, reads the class's pupils for their card folder with one open.
TEST(KlassenlaufOrdner, JedeKarteOeffnetJedeSatzdateiEinmal)
{
    ScriptedDialogsGuard dialoge;
    RecordingPrinterGuard drucker;
    velto::testing::Klasse8b k;
    QList<velto::testing::Klasse8bSchueler> schueler;
    for (const char* name : {"Adler", "Berg", "Conrad", "Dorn", "Eich"})
        schueler << velto::testing::Klasse8bSchueler{name};
    ASSERT_TRUE(k.bauen(schueler));
    const long karten = schueler.size();
    struct Fall {
        const char* datei;
        long imLauf; // opens besides one per card
    };
    const Fall faelle[] = {{"FspSt.DAT", 0}, {"Faecher.DAT", 0}, {"ZForm.DAT", 0}, {"DZSN.DAT", 1}};
    QStringList namen;
    for (const Fall& f : faelle)
        namen << QString::fromLatin1(f.datei);
    velto::testing::oeffnungenZaehlen(namen);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        std::vector<long> vorher;
        for (const Fall& f : faelle)
            vorher.push_back(velto::testing::oeffnungen(QString::fromLatin1(f.datei)));
        ASSERT_EQ(k.lauf(), LaufEnde::Fertig) << dialoge->lastMessage().text.toStdString();
        ASSERT_EQ(QDir(k.ordner()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), karten);
        for (size_t i = 0; i < std::size(faelle); ++i) {
            SCOPED_TRACE(faelle[i].datei);
            const long geoeffnet = velto::testing::oeffnungen(QString::fromLatin1(faelle[i].datei)) - vorher[i];
            EXPECT_GE(geoeffnet, karten);
            EXPECT_LE(geoeffnet, karten + faelle[i].imLauf);
        }
    }
}
