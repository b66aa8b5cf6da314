// A backup opens each of its folders once, however many files it takes: its folder of copies is
// made and opened once from the backups' folder, every second name and copy is made from it,
// packed from it, and it is emptied and removed from the backups' folder as that was opened.
// Counted as the process asks the system (Systemaufrufe.cpp).
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/zip/ZipArchiv.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "records/dienste/LadeDaten.h"
#include "shell/ShellFixture.h"
#include "shell/Sicherung.h"
#include "transport/Transport.h"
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

// Each file's place is found once for a backup (at the end of a run and "Daten sichern"): its
// folder looked up from a path at most once per file taken, never once per step of taking,
// checking, packing and reading back the archive.
TEST(SicherungOrdner, EineSicherungSchlaegtJedeDateiHoechstensEinmalNach)
{
    struct Weg {
        const char* was;
        bool (*sichern)(VlGlobal& g, const QDate& heute, const QString& tmp);
    };
    const Weg wege[] = {
        {"am Ende", [](VlGlobal& g, const QDate& heute, const QString&) { return AutomatischeSicherung(g, heute); }},
        {"Daten sichern",
         [](VlGlobal& g, const QDate&, const QString& tmp) {
             QDir().mkpath(tmp + QStringLiteral("/stick"));
             return DatensatzPacken(g, tmp + QStringLiteral("/stick/Sicherung.zip"));
         }},
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.was);
        QList<quint64> gezaehlt;
        const QList<int> groessen{10, 60};
        for (const int dateien : groessen) {
            GeladenerDatensatz d;
            ASSERT_TRUE(d.geladen) << d.dialoge->lastMessage().text.toStdString();
            for (int i = 0; i < dateien; ++i)
                ASSERT_TRUE(schreibeDatei(d.g.DatPfad + QStringLiteral("J_4a_01_Abel_%1.rtf").arg(i + 1), "{\\rtf1 x}"));
            const quint64 vorher = PfadNachschlagen();
            ASSERT_TRUE(w.sichern(d.g, d.heute, d.tmp.path())) << d.dialoge->lastMessage().text.toStdString();
            gezaehlt << PfadNachschlagen() - vorher;
            DatensatzSchliessen(d.g);
        }
        std::printf("%s: %llu lookups at %d files, %llu at %d\n", w.was, (unsigned long long)gezaehlt.at(0), groessen.at(0),
                    (unsigned long long)gezaehlt.at(1), groessen.at(1));
        // None per file: the listing, the second names, the check of the sizes, the packer's
        // opens and the archive's read-back find each file from its folder as found once.
        EXPECT_EQ(gezaehlt.at(1), gezaehlt.at(0));
    }
}
