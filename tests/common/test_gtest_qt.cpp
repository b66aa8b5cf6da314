// Failure messages of GoogleTest programs show Qt's strings as text. This source includes no
// printer of its own: what it sees, every GoogleTest program of the suite sees.
#include <QString>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(GtestQt, StringsPrintAsText)
{
    const struct {
        QString wert;
        const char* gedruckt;
    } faelle[] = {
        {QStringLiteral("Abel"), "\"Abel\""},
        {QString(), "\"\""},
        {QString::fromUtf8("Größe „gut“"), "\"Größe „gut“\""},
        {QStringLiteral("a\r\nb\t\"c\"\\"), "\"a\\r\\nb\\t\\\"c\\\"\\\\\""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(::testing::PrintToString(f.wert), f.gedruckt);
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("4a"), QStringLiteral("4b")}), "{\"4a\", \"4b\"}");
    EXPECT_EQ(::testing::PrintToString(QStringList{}), "{}");
}

TEST(GtestQt, AFailedComparisonNamesBothTexts)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Abel"), QStringLiteral("Busch")), "\"Busch\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Abel"), QStringLiteral("Busch")), "\"Abel\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringList{QStringLiteral("4a")}, QStringList{QStringLiteral("4b")}),
                            "{\"4b\"}");
}

} // namespace
