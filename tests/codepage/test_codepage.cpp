/*
 * Tests the byte-to-character conversions of the two code pages. Windows-1252 must map all 256
 * bytes back to themselves and its special characters both ways. Code page 437 must map its
 * umlauts. A character neither page holds becomes "?".
 */
#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

using namespace velto::codepage;

TEST(CodePage, Cp1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(CodePage, Cp1252Specials)
{
    struct Case { unsigned char byte; char16_t unicode; };
    // 0x81 has no Windows-1252 character, yet it must come back as U+0081 so that the round trip
    // above keeps that byte.
    const Case cases[] = {{0x80, 0x20AC}, {0x84, 0x201E}, {0x93, 0x201C}, {0xC4, 0x00C4},
                          {0xDF, 0x00DF}, {0xFC, 0x00FC}, {0x81, 0x0081}};
    for (const Case& c : cases) {
        EXPECT_EQ(fromCp1252(c.byte).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(toCp1252(QChar(c.unicode))), c.byte);
    }
    EXPECT_EQ(toCp1252(QString::fromUtf8("\u4e2d")), QByteArray("?"));
}

TEST(CodePage, Cp437Umlauts)
{
    EXPECT_EQ(fromCp437(0x84), QChar(0x00E4)); // ä
    EXPECT_EQ(fromCp437(0x8E), QChar(0x00C4)); // Ä
    EXPECT_EQ(fromCp437(0xE1), QChar(0x00DF)); // ß
    EXPECT_EQ(toCp437(QChar(0x00FC)), 0x81);   // ü
    EXPECT_EQ(toCp437(QChar(0x20AC)), '?');
}
