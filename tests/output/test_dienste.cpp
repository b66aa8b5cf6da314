// Shared report services: report period, subject table, placeholders, class sorting.
#include "records/dienste/ZeugnisDienste.h"

#include <gtest/gtest.h>

using namespace velto;

// The letter turns on 1 October (Z) and 1 May (J), but the two-digit year turns on 1 August:
// 2017-07-31 gives "17" and 2017-08-01 gives "18", and 1999-08-01 wraps to "00".
TEST(ZeugnisZeitraumTest, AcrossTheMonthBoundaries)
{
    struct Fall {
        QDate heute;
        const char* zeitraum;
        const char* jahr;
    } faelle[] = {
        {{2016, 9, 15}, "J", "17"}, {{2016, 10, 10}, "Z", "17"}, {{2017, 3, 3}, "Z", "17"},
        {{2017, 6, 20}, "J", "17"}, {{2017, 4, 30}, "Z", "17"}, {{2017, 5, 1}, "J", "17"},
        {{2017, 7, 31}, "J", "17"}, {{2017, 8, 1}, "J", "18"},  {{2017, 9, 30}, "J", "18"},
        {{2017, 10, 1}, "Z", "18"}, {{2017, 12, 31}, "Z", "18"}, {{2018, 1, 1}, "Z", "18"},
        {{1999, 8, 1}, "J", "00"},  {{2008, 11, 1}, "Z", "09"}, {{2009, 2, 1}, "Z", "09"},
    };
    for (const Fall& f : faelle) {
        QString z, j;
        // Both results come back through the two out-parameters, filled for the given date.
        ZeugnisZeitraum(z, j, f.heute);
        EXPECT_EQ(z, f.zeitraum) << f.heute.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(j, f.jahr) << f.heute.toString(Qt::ISODate).toStdString();
    }
    // Called without a date, only the year's width is checked, so the case holds on whatever day
    // the default call uses.
    QString z, j;
    ZeugnisZeitraum(z, j);
    EXPECT_EQ(j.size(), 2);
}

// The period turns on 1 October and on 1 May; a day either side of each turn, in a
// leap year too, and the turn of the year.
TEST(ZeugnisPeriodeTest, SeptemberOctoberBoundary)
{
    struct Fall {
        QDate heute;
        const char* periode;
    } faelle[] = {
        {{2025, 9, 1}, "J"},  {{2025, 9, 29}, "J"}, {{2025, 9, 30}, "J"}, {{2025, 10, 1}, "Z"},
        {{2025, 10, 2}, "Z"}, {{2024, 9, 30}, "J"}, {{2024, 10, 1}, "Z"}, {{2025, 12, 31}, "Z"},
        {{2026, 1, 1}, "Z"},  {{2024, 2, 29}, "Z"}, {{2026, 4, 30}, "Z"}, {{2026, 5, 1}, "J"},
    };
    // The period letter alone must match the letter from ZeugnisZeitraum for every date.
    for (const Fall& f : faelle) {
        EXPECT_EQ(ZeugnisPeriode(f.heute), f.periode) << f.heute.toString(Qt::ISODate).toStdString();
        QString z, j;
        ZeugnisZeitraum(z, j, f.heute);
        EXPECT_EQ(z, f.periode) << f.heute.toString(Qt::ISODate).toStdString();
    }
}

TEST(FachIndexTest, ThreeCharactersPaddedCaseIncluded)
{
    VlGlobal g;
    // Positions are 1-based: "D" finds the padded "D  " at 2, "Englisch" finds "Eng" by its first
    // three characters, and "d" gives 0 because case counts.
    g.FachKuerzel = {"M  ", "D  ", "Eng", "KR"};
    struct Fall {
        QString code;
        qint16 pos;
    } faelle[] = {{"D", 2}, {"D  ", 2}, {"d", 0}, {"M", 1}, {"Englisch", 3}, {"KR", 4}, {"KR ", 4}, {"", 0}, {"Ku", 0}};
    for (const Fall& f : faelle)
        EXPECT_EQ(FachIndex(g, f.code), f.pos) << f.code.toStdString();
    // An empty code table gives 0 for any code.
    VlGlobal leer;
    EXPECT_EQ(FachIndex(leer, "D"), 0);
}
