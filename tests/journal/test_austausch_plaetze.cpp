// A swap of several files finds each file's place once, when the change names it, and every later
// step (its plan and checksums, the journal, the renames aside and in, the removals, its taking
// back) acts on that place: how often a folder is looked up from a path does not grow with the
// steps, only by a fixed number for each file the change names.
#include "journal/Absturz.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// The lookups of one swap, from its first named file to its end, for 1, 3 and 10 files: written
// new, and taken over from a staging folder its maker opened; carried through or taken back. A
// folder is looked up from its path a fixed number of times for the whole change (its folder
// opened as the first file is named, its journals listed; a staging folder emptied as it goes),
// none for each file, also one whose name is looked for without regard to case (named in another
// case than it has) in the folder opened, and none for a step.
TEST(AustauschPlaetze, LookupsOfAFolderFromAPathDoNotGrowWithTheSteps)
{
    struct Fall {
        const char* was;
        int dateien;
        bool staging;
        bool zurueck;
        bool andersGeschrieben; // each file named in small letters ("d0.dat" for "D0.DAT")
        quint64 fest;           // the lookups the whole change may make
        quint64 jeDatei;        // and those it may make more for each file
    };
    const Fall faelle[] = {
        {"1 file, written", 1, false, false, false, 2, 0},
        {"3 files, written", 3, false, false, false, 2, 0},
        {"10 files, written", 10, false, false, false, 2, 0},
        {"3 files, taken back", 3, false, true, false, 2, 0},
        {"10 files, taken back", 10, false, true, false, 2, 0},
        {"10 files named in another case, taken back", 10, false, true, true, 2, 0},
        {"3 files from staging", 3, true, false, false, 3, 0},
        {"10 files from staging, taken back", 10, true, true, false, 3, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString ordner = tmp.path();
        const auto pfad = [&](int i) { return ordner + QStringLiteral("/D%1.DAT").arg(i); };
        for (int i = 0; i < f.dateien; ++i)
            ASSERT_TRUE(schreiben(pfad(i), "alt " + QByteArray::number(i)));
        OffenerOrdner staging;
        if (f.staging) {
            staging = OffenerOrdner::unterordner(OffenerOrdner::eintreten(ordner),
                                                 AustauschNebenPraefix + JournalKennung() + QStringLiteral("-x-entpacken"),
                                                 true);
            ASSERT_TRUE(staging) << qPrintable(staging.fehler());
            for (int i = 0; i < f.dateien; ++i)
                ASSERT_TRUE(schreiben(staging.datei(QStringLiteral("D%1.DAT").arg(i)), "neu " + QByteArray::number(i)));
        }
        quint64 gezaehlt = 0;
        {
            const quint64 vorher = PfadNachschlagen();
            DateiAustausch a(nullptr, QStringLiteral("Austausch"));
            if (f.staging)
                a.stagingOrdner(staging);
            for (int i = 0; i < f.dateien; ++i) {
                if (f.staging)
                    a.uebernehmen(pfad(i), staging.datei(QStringLiteral("D%1.DAT").arg(i)));
                else
                    a.ersetzen(f.andersGeschrieben ? ordner + QStringLiteral("/d%1.dat").arg(i) : pfad(i),
                              "neu " + QByteArray::number(i));
            }
            QString fehler;
            ASSERT_TRUE(a.ausfuehren(&fehler)) << qPrintable(fehler);
            if (f.zurueck)
                ASSERT_TRUE(a.zuruecknehmen(&fehler)) << qPrintable(fehler);
            else
                a.abschliessen();
            gezaehlt = PfadNachschlagen() - vorher;
        }
        std::printf("[ lookups ] %s: %llu\n", f.was, (unsigned long long)gezaehlt);
        EXPECT_LE(gezaehlt, f.fest + f.jeDatei * quint64(f.dateien));
        for (int i = 0; i < f.dateien; ++i)
            EXPECT_EQ(lesen(pfad(i)), (f.zurueck ? "alt " : "neu ") + QByteArray::number(i)) << i;
        // Nothing of the change is left beside the files.
        EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), f.dateien);
    }
}

// The recovery of a swap a kill left half done (its journal written, the first file in place)
// opens the folder once for its journals and finds each file of the journal from it once, for
// the check and for the steps: its lookups are the same for 3 files as for 10.
TEST(AustauschPlaetze, TheRecoveryOfASwapLooksUpNoMoreForMoreFiles)
{
    const auto nachschlagen = [](int dateien) -> quint64 {
        QTemporaryDir tmp;
        EXPECT_TRUE(tmp.isValid());
        const QString ordner = tmp.path();
        const auto pfad = [&](int i) { return ordner + QStringLiteral("/D%1.DAT").arg(i); };
        for (int i = 0; i < dateien; ++i)
            EXPECT_TRUE(schreiben(pfad(i), "alt " + QByteArray::number(i)));
        {
            // Killed after the new files (one write each), the journal (written, renamed, synced)
            // and the first file's two renames.
            test::Absturz fs(dateien + 5);
            DateiAustausch a(&fs, QStringLiteral("Austausch"));
            for (int i = 0; i < dateien; ++i)
                a.ersetzen(pfad(i), "neu " + QByteArray::number(i));
            EXPECT_FALSE(a.ausfuehren());
        }
        EXPECT_EQ(lesen(pfad(0)), "neu 0");
        EXPECT_EQ(lesen(pfad(1)), "alt 1");
        const quint64 vorher = PfadNachschlagen();
        const JournalBericht b = JournalWiederherstellen(ordner);
        const quint64 gezaehlt = PfadNachschlagen() - vorher;
        EXPECT_EQ(b.ergebnis, JournalBericht::Vollendet) << qPrintable(b.fehler);
        for (int i = 0; i < dateien; ++i)
            EXPECT_EQ(lesen(pfad(i)), "neu " + QByteArray::number(i)) << i;
        std::printf("[ lookups ] recovery of %d files: %llu\n", dateien, (unsigned long long)gezaehlt);
        return gezaehlt;
    };
    EXPECT_EQ(nachschlagen(10), nachschlagen(3));
}

// A change in place of records of 3 and of 10 files, carried through or taken back, named as
// they stand or in another case: each file's place is found once from the change's folder opened
// as it begins (another spelling looked for in that folder), and the link check, its copies of
// the old bytes, its writes, the checks of its end, its syncs and the taking back act there. The
// change's folder is looked up from its path twice for the whole change (opened, its journals
// listed); no file is looked up from its path.
TEST(AustauschPlaetze, AChangeInPlaceLooksUpEachFileAFixedNumberOfTimes)
{
    constexpr quint64 fest = 2;
    constexpr quint64 jeDatei = 0;
    for (const bool anders : {false, true}) {
        for (const bool zurueck : {false, true}) {
            for (const int dateien : {3, 10}) {
                SCOPED_TRACE(QStringLiteral("%1 files, %2%3").arg(dateien).arg(zurueck ? "taken back" : "carried through",
                                                                                anders ? ", named in another case" : "")
                                 .toStdString());
                QTemporaryDir tmp;
                ASSERT_TRUE(tmp.isValid());
                const QString ordner = tmp.path();
                const auto pfad = [&](int i) { return ordner + QStringLiteral("/S%1.DAT").arg(i); };
                // The name the change is given ("s0.dat" for "S0.DAT").
                const auto genannt = [&](int i) { return anders ? ordner + QStringLiteral("/s%1.dat").arg(i) : pfad(i); };
                QList<KlammerTeil> teile;
                for (int i = 0; i < dateien; ++i) {
                    ASSERT_TRUE(schreiben(pfad(i), "kopfALT!rest"));
                    teile << KlammerTeil{genannt(i), 4, 4, QByteArray("NEU!")};
                }
                const quint64 vorher = PfadNachschlagen();
                {
                    AenderungsKlammer k(ordner, QStringLiteral("Vor Ort"));
                    QString fehler;
                    ASSERT_TRUE(k.beginnen(teile, &fehler)) << qPrintable(fehler);
                    for (int i = 0; i < dateien; ++i)
                        ASSERT_TRUE(k.schreibenAn(genannt(i), 4, "NEU!", &fehler)) << qPrintable(fehler);
                    ASSERT_TRUE(zurueck ? k.zuruecknehmen(&fehler) : k.abschliessen()) << qPrintable(fehler);
                }
                const quint64 gezaehlt = PfadNachschlagen() - vorher;
                std::printf("[ lookups ] change in place of %d files, %s%s: %llu\n", dateien,
                            zurueck ? "taken back" : "carried through", anders ? ", named in another case" : "",
                            (unsigned long long)gezaehlt);
                EXPECT_LE(gezaehlt, fest + jeDatei * quint64(dateien));
                for (int i = 0; i < dateien; ++i)
                    EXPECT_EQ(lesen(pfad(i)), zurueck ? "kopfALT!rest" : "kopfNEU!rest") << i;
                // Written into the files found, none made at the name as given.
                EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), dateien);
            }
        }
    }
}

// A change of whole files of 3 and of 10 files and a file it creates, carried through or taken
// back: the old files kept under second names, the new contents waiting beside them and the
// file made empty under a side name, each at the place found as the change began; their renames
// into place, the removals and the taking back act there too. No file is looked up from its path.
TEST(AustauschPlaetze, AChangeOfWholeFilesLooksUpNoFile)
{
    constexpr quint64 fest = 2;
    for (const bool zurueck : {false, true}) {
        for (const int dateien : {3, 10}) {
            SCOPED_TRACE(QStringLiteral("%1 files, %2").arg(dateien).arg(zurueck ? "taken back" : "carried through")
                             .toStdString());
            QTemporaryDir tmp;
            ASSERT_TRUE(tmp.isValid());
            const QString ordner = tmp.path();
            const auto pfad = [&](int i) { return ordner + QStringLiteral("/W%1.DAT").arg(i); };
            const QString neu = ordner + QStringLiteral("/NEU.DAT");
            QList<KlammerTeil> teile;
            QList<std::pair<QString, QByteArray>> inhalte;
            for (int i = 0; i < dateien; ++i) {
                ASSERT_TRUE(schreiben(pfad(i), "alt " + QByteArray::number(i)));
                teile << KlammerTeil{pfad(i), -1, 0, "neu " + QByteArray::number(i)};
                inhalte.append({pfad(i), "neu " + QByteArray::number(i)});
            }
            teile << KlammerTeil{neu, -1, 0, std::nullopt};
            inhalte.append({neu, "neu"});
            const quint64 vorher = PfadNachschlagen();
            {
                AenderungsKlammer k(ordner, QStringLiteral("Ganz"));
                QString fehler;
                ASSERT_TRUE(k.beginnen(teile, &fehler)) << qPrintable(fehler);
                ASSERT_TRUE(k.schreibenAlle(inhalte, &fehler)) << qPrintable(fehler);
                ASSERT_TRUE(zurueck ? k.zuruecknehmen(&fehler) : k.abschliessen()) << qPrintable(fehler);
            }
            const quint64 gezaehlt = PfadNachschlagen() - vorher;
            std::printf("[ lookups ] change of %d whole files and a new one, %s: %llu\n", dateien,
                        zurueck ? "taken back" : "carried through", (unsigned long long)gezaehlt);
            EXPECT_LE(gezaehlt, fest);
            for (int i = 0; i < dateien; ++i)
                EXPECT_EQ(lesen(pfad(i)), (zurueck ? "alt " : "neu ") + QByteArray::number(i)) << i;
            EXPECT_EQ(lesen(neu), zurueck ? QByteArray("<fehlt>") : QByteArray("neu"));
            EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                      dateien + (zurueck ? 0 : 1));
        }
    }
}
