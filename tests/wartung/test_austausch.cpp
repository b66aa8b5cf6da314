// Replacing several files as one change: the new files stand only when all of them could be
// written and renamed; any failure leaves the old files byte for byte and no stray file.
#include "WartungTest.h"

using namespace velto;
using namespace velto::test;

namespace {

class Austausch : public WartungTest {
protected:
    void SetUp() override
    {
        WartungTest::SetUp();
        writeBytes(dat("Eins.DAT"), "alt eins");
        writeBytes(dat("zwei.pnt"), "alt zwei");
    }
    void planen(DateiAustausch& a)
    {
        a.ersetzen(dat("Eins.DAT"), "neu eins, etwas laenger");
        a.ersetzen(dat("ZWEI.PNT"), "neu zwei"); // found as "zwei.pnt"
        a.ersetzen(dat("Drei.PNT"), "neu drei"); // not there yet
    }
};

TEST_F(Austausch, ReplacesAllAndLeavesNothingBehind)
{
    DateiAustausch a;
    planen(a);
    ASSERT_TRUE(a.ausfuehren());
    a.abschliessen();
    QMap<QString, QByteArray> erwartet{
        {"Eins.DAT", "neu eins, etwas laenger"}, {"zwei.pnt", "neu zwei"}, {"Drei.PNT", "neu drei"}};
    EXPECT_EQ(abbild(g.DatPfad), erwartet);
}

TEST_F(Austausch, KeepsTheOldFileAsBackupWhenAsked)
{
    writeBytes(dat("Eins.DAT.bak"), "eine noch aeltere Sicherung");
    DateiAustausch a;
    a.ersetzen(dat("Eins.DAT"), "neu", dat("Eins.DAT.bak"));
    ASSERT_TRUE(a.ausfuehren());
    a.abschliessen();
    EXPECT_EQ(bytes(dat("Eins.DAT")), "neu");
    EXPECT_EQ(bytes(dat("Eins.DAT.bak")), "alt eins");
}

TEST_F(Austausch, TakingBackRestoresTheOldFiles)
{
    const auto vorher = abbild(g.DatPfad);
    DateiAustausch a;
    planen(a);
    ASSERT_TRUE(a.ausfuehren());
    EXPECT_EQ(bytes(dat("Drei.PNT")), "neu drei");
    ASSERT_TRUE(a.zuruecknehmen());
    EXPECT_EQ(abbild(g.DatPfad), vorher);
}

TEST_F(Austausch, AnyFailureLeavesEveryOldFileAsItWas)
{
    // Count the operations of a run without failure, then fail each one in turn: once
    // (a write broken off half-way, a refused rename), and as a disk that stays full.
    const auto vorher = abbild(g.DatPfad);
    Stoerung zaehlen;
    {
        DateiAustausch a(&zaehlen);
        planen(a);
        ASSERT_TRUE(a.ausfuehren());
    }
    wiederherstellen(g.DatPfad, vorher);
    // 3 writes, the journal written and renamed into place, 2 old files aside, 3 new ones in place
    ASSERT_EQ(zaehlen.operationen, 10);
    for (bool voll : {false, true}) {
        for (int k = 0; k < zaehlen.operationen; ++k) {
            SCOPED_TRACE(QStringLiteral("Operation %1%2").arg(k).arg(voll ? ", voll" : "").toStdString());
            Stoerung s;
            s.bei = k;
            s.vollAb = voll;
            DateiAustausch a(&s);
            planen(a);
            QString fehler;
            EXPECT_FALSE(a.ausfuehren(&fehler));
            EXPECT_FALSE(fehler.isEmpty());
            EXPECT_GE(s.fehlschlaege, 1);
            EXPECT_EQ(abbild(g.DatPfad), vorher);
        }
    }
}

} // namespace
