// Position bookkeeping and page breaks of the line printer, through the recording fake.
#include "platform/printer/RecordingPrinter.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {
using Kind = RecordingPrinter::Kind;
}

// With font size 10 a line is 240 twips: the first line prints at the x set beforehand, and each
// printed line returns x to 0 and adds one line height to y, so after two lines currentY is 2 ×
// 240 = 480.
TEST(LinePrinter, LinesMoveDownByOneLineHeightAndBackToTheLeft)
{
    RecordingPrinter p;
    p.setFontName(QStringLiteral("Liberation Mono"));
    p.setFontSize(10);
    p.setCurrentX(500);
    ASSERT_TRUE(p.printLine(QStringLiteral("eins")));
    ASSERT_TRUE(p.printLine(QStringLiteral("zwei")));
    const auto t = p.texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].x, 500);
    EXPECT_EQ(t[0].y, 0);
    EXPECT_EQ(t[1].x, 0);
    EXPECT_EQ(t[1].y, 240);
    EXPECT_EQ(p.currentY(), 480);
    EXPECT_EQ(t[0].page, 1);
}

TEST(LinePrinter, ALineThatDoesNotFitGoesToANewPageKeepingItsX)
{
    RecordingPrinter p;
    p.setFontSize(10); // 240 twips a line
    p.height = 1000;   // four lines fit
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(p.printLine(QString::number(i)));
    EXPECT_EQ(p.pagesStarted(), 0);
    p.setCurrentX(300);
    // Four lines fill y 0 to 960; this fifth one would reach 960 + 240 = 1200, past 1000, so a new
    // page starts: y resets to 0 and the x set just before is kept.
    ASSERT_TRUE(p.printLine(QStringLiteral("fuenf")));
    EXPECT_EQ(p.pagesStarted(), 1);
    const auto t = p.texts();
    EXPECT_EQ(t.last().page, 2);
    EXPECT_EQ(t.last().y, 0);
    EXPECT_EQ(t.last().x, 300);
    EXPECT_EQ(p.currentY(), 240);
}

TEST(LinePrinter, APositionedLineBelowThePageBreaksToo)
{
    RecordingPrinter p;
    p.setFontSize(10);
    p.height = 1000;
    // 900 + 240 = 1140 exceeds 1000, so a line placed by setCurrentY breaks the page just as a
    // line placed by printing would.
    p.setCurrentY(900);
    ASSERT_TRUE(p.printLine(QStringLiteral("unten")));
    EXPECT_EQ(p.pagesStarted(), 1);
    EXPECT_EQ(p.texts().last().y, 0);
}

TEST(LinePrinter, NewPageEndDocAndKillDoc)
{
    RecordingPrinter p;
    // With no document open, endDoc succeeds and records no event.
    EXPECT_TRUE(p.endDoc()); // nothing printed: nothing to send
    EXPECT_TRUE(p.events.isEmpty());

    p.setCurrentY(700);
    ASSERT_TRUE(p.newPage());
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(p.currentY(), 0);
    ASSERT_TRUE(p.printLine(QStringLiteral("x")));
    ASSERT_TRUE(p.endDoc());
    EXPECT_FALSE(p.documentOpen());
    EXPECT_EQ(p.events.last().kind, Kind::EndDoc);

    // Printing after endDoc opens a new document, so the page count starts again at 1.
    ASSERT_TRUE(p.printLine(QStringLiteral("y")));
    EXPECT_EQ(p.texts().last().page, 1); // a fresh document
    p.killDoc();
    EXPECT_EQ(p.events.last().kind, Kind::KillDoc);
    EXPECT_FALSE(p.documentOpen());
}

TEST(LinePrinter, FailuresAreReported)
{
    RecordingPrinter p;
    // An empty name means no printer, so printLine fails; with failDrawing set, it fails and fills
    // errorString.
    p.name.clear(); // no printer
    EXPECT_FALSE(p.printLine(QStringLiteral("a")));
    p.name = QStringLiteral("Drucker");
    p.failDrawing = true;
    EXPECT_FALSE(p.printLine(QStringLiteral("a")));
    EXPECT_FALSE(p.errorString().isEmpty());
}

TEST(LinePrinter, GuardInstallsAndRestores)
{
    LinePrinter* before = installedPrinter();
    {
        RecordingPrinterGuard g;
        EXPECT_EQ(&printer(), &*g);
        {
            // Guards nest: each installs its own fake, and leaving the scope restores whichever
            // printer was installed before.
            RecordingPrinterGuard inner;
            EXPECT_EQ(&printer(), &*inner);
        }
        EXPECT_EQ(&printer(), &*g);
    }
    EXPECT_EQ(installedPrinter(), before);
}
