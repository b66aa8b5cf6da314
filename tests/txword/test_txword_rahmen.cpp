// Paragraph frames and header distances: the values the two dialogs read and write.
#include "editor/Rahmen.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

TEST(Rahmen, OnlyClickedBoxesContributeByTheirState)
{
    // No box clicked: 0, whatever is ticked.
    EXPECT_EQ(RahmenArtWert(1 | 2 | 4 | 8, 0), 0);
    // Left cleared: left line off; left ticked: on.
    EXPECT_EQ(RahmenArtWert(0, 1), 256);
    // Clicked and ticked, the left box adds its own bit, 1.
    EXPECT_EQ(RahmenArtWert(1, 1), 1);
    // Each row: box bit, the value it adds when clicked and ticked, and the value it adds when
    // clicked and cleared; bit 128 adds 0 when cleared.
    struct Fall {
        int bit;
        int an;
        int aus;
    } faelle[] = {{1, 1, 256}, {2, 2, 512}, {4, 4, 1024}, {8, 8, 2048}, {16, 16, 4096}, {64, 64, 32}, {128, 128, 0}};
    // Contributions of several clicked boxes add up: clicking 4, 8, 64 and 128 with only 4 ticked
    // gives 4 + 2048 + 32 + 0 = 2084.
    for (const Fall& f : faelle) {
        EXPECT_EQ(RahmenArtWert(f.bit, f.bit), f.an) << f.bit;
        EXPECT_EQ(RahmenArtWert(0, f.bit), f.aus) << f.bit;
    }
    // Top ticked, bottom cleared, double lines cleared (single lines), connected cleared.
    EXPECT_EQ(RahmenArtWert(4, 4 | 8 | 64 | 128), 4 + 2048 + 32);
    // The box table has as many entries as the rows above.
    EXPECT_EQ(RahmenKaestchenTabelle().size(), 7u);
}

TEST(Rahmen, BoxesShowTheBitsOfTheSelection)
{
    // A box shows ticked when its bit is set in the selection's value: 1|8 = 9 ticks boxes 1 and 8
    // but not 2.
    EXPECT_TRUE(RahmenKaestchenAn(1 | 8, 1));
    EXPECT_TRUE(RahmenKaestchenAn(1 | 8, 8));
    EXPECT_FALSE(RahmenKaestchenAn(1 | 8, 2));
    EXPECT_FALSE(RahmenKaestchenAn(-1, 1)); // frames differ over the selection
}

TEST(Rahmen, PointTextsAndTheirValues)
{
    // Values are twentieths of a point: 30 shows as "1,5 pt" with a comma, 20 and 240 as whole
    // points; a negative value shows an empty text.
    EXPECT_EQ(RahmenPunktText(30), QStringLiteral("1,5 pt"));
    EXPECT_EQ(RahmenPunktText(20), QStringLiteral("1 pt"));
    EXPECT_EQ(RahmenPunktText(240), QStringLiteral("12 pt"));
    EXPECT_EQ(RahmenPunktText(0), QStringLiteral("0 pt"));
    EXPECT_EQ(RahmenPunktText(-1), QString());
    // The width list runs 1 to 12 points, twelve entries; the distance list 0 to 12, thirteen.
    EXPECT_EQ(LinienBreitenListe().size(), 12);
    EXPECT_EQ(LinienBreitenListe().first(), QStringLiteral("1 pt"));
    EXPECT_EQ(TextAbstandListe().size(), 13);
    EXPECT_EQ(TextAbstandListe().first(), QStringLiteral("0 pt"));

    // Width: 1 to 12 points; distance: 0 to 12 points.
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("20 pt"), 1, 12), 240);
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("0 pt"), 1, 12), 20);
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("0 pt"), 0, 12), 0);
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("-3 pt"), 0, 12), 0);
    // Text that is no number ends at the minimum of 1 point, 20; "20 pt" is held at the maximum of
    // 12, 240.
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("dick"), 1, 12), 20);
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("2.5 pt"), 1, 12), 40); // halves to even
    // The comma counts as a decimal point; 1.5 rounds to the even 2 and 3.5 to the even 4, times
    // 20 giving 40 and 80. Only empty text yields no value.
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("1,5 pt"), 1, 12), 40);
    EXPECT_EQ(RahmenPunkteLesen(QStringLiteral("3,5 pt"), 1, 12), 80);
    EXPECT_FALSE(RahmenPunkteLesen(QString(), 1, 12).has_value());
}

TEST(KopfFuss, DistancesInWholeMillimetres)
{
    // 567 twips make 10 mm; 720 twips are 12.7 mm, rounded to 13.
    EXPECT_EQ(KopfFussMillimeter(567), 10);
    EXPECT_EQ(KopfFussMillimeter(720), 13);
    EXPECT_EQ(KopfFussMillimeter(0), 0);
    // Millimetres are multiplied by 56.7: 20 gives 1134; text that is no number, or empty, yields
    // no value.
    EXPECT_EQ(KopfFussTwips(QStringLiteral("20")), 1134);
    EXPECT_EQ(KopfFussTwips(QStringLiteral("10")), 567);
    EXPECT_EQ(KopfFussTwips(QStringLiteral("12,5")), 709); // 708.75
    EXPECT_FALSE(KopfFussTwips(QStringLiteral("zehn")).has_value());
    EXPECT_FALSE(KopfFussTwips(QString()).has_value());
}
