// Text marks on a document: lookup and fill in field order, exact names, and the list of
// the go-to and delete dialogs.
#include "../common/GuiAnwendung.h"
#include "editor/Textmarken.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

namespace {
[[maybe_unused]] ::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new velto::test::GuiAnwendung);

// "Name: Name, Klasse Name" with a field over each of the three words.
void vorlage(richtext::Document& d)
{
    richtext::TextFlow& b = d.body();
    b.setText(QStringLiteral("Anrede Name Klasse Name"));
    // Offsets 7, 12 and 19 with lengths 4, 6 and 4 cover exactly "Name", "Klasse" and the second
    // "Name". A zero id fails the ASSERT, which returns from this helper only, so the calling test
    // still runs on.
    ASSERT_NE(b.FeldEinfuegen(7, 4, QString()), 0);
    ASSERT_NE(b.FeldEinfuegen(12, 6, QString()), 0);
    ASSERT_NE(b.FeldEinfuegen(19, 4, QString()), 0);
}
} // namespace

TEST(Textmarken, RepeatedNamesFillInFieldOrder)
{
    richtext::Document d;
    vorlage(d);
    // Field texts come back in document order with the duplicate kept, so one name can stand for
    // several fields.
    EXPECT_EQ(TextmarkenListe(d.body()), (QStringList{"Name", "Klasse", "Name"}));
    const int erstes = SucheTextmarke(d, QStringLiteral("Name"));
    EXPECT_EQ(erstes, d.body().FeldNaechstes(0));

    // The first call fills the earliest "Name" field, which then reads "Huber", so the second call
    // reaches the later one.
    EXPECT_TRUE(SetzeTextmarke(d, QStringLiteral("Name"), QStringLiteral("Huber")));
    EXPECT_EQ(d.body().text(), QStringLiteral("Anrede Huber Klasse Name"));
    EXPECT_TRUE(SetzeTextmarke(d, QStringLiteral("Name"), QStringLiteral("Lena")));
    EXPECT_EQ(d.body().text(), QStringLiteral("Anrede Huber Klasse Lena"));
    // A third call finds no field of that name any more.
    EXPECT_FALSE(SetzeTextmarke(d, QStringLiteral("Name"), QStringLiteral("X")));
    EXPECT_EQ(d.body().text(), QStringLiteral("Anrede Huber Klasse Lena"));
    EXPECT_EQ(TextmarkenListe(d.body()), (QStringList{"Huber", "Klasse", "Lena"}));
    // The filled fields are still fields.
    EXPECT_EQ(SucheTextmarke(d, QStringLiteral("Huber")), erstes);
}

TEST(Textmarken, NamesCompareExactly)
{
    richtext::Document d;
    vorlage(d);
    // Other case, a trailing space and a prefix each miss, and 0 means that no field was found.
    EXPECT_EQ(SucheTextmarke(d, QStringLiteral("klasse")), 0);
    EXPECT_EQ(SucheTextmarke(d, QStringLiteral("Klasse ")), 0);
    EXPECT_EQ(SucheTextmarke(d, QStringLiteral("Klass")), 0);
    EXPECT_NE(SucheTextmarke(d, QStringLiteral("Klasse")), 0);
    // A fill that finds no field leaves the text untouched.
    EXPECT_FALSE(SetzeTextmarke(d, QStringLiteral("klasse"), QStringLiteral("5a")));
    EXPECT_EQ(d.body().text(), QStringLiteral("Anrede Name Klasse Name"));
}

TEST(Textmarken, MarksSurviveSavingAndLoading)
{
    richtext::Document d;
    vorlage(d);
    richtext::Document wieder;
    // Round trip through RTF: the three fields must come back with their texts in the same order.
    ASSERT_TRUE(ladeRtf(wieder, rtfOf(d)));
    EXPECT_EQ(TextmarkenListe(wieder.body()), (QStringList{"Name", "Klasse", "Name"}));
    EXPECT_TRUE(SetzeTextmarke(wieder, QStringLiteral("Klasse"), QStringLiteral("5/a")));
    // Only the 6 characters of "Klasse" at offset 12 change, and the text around the field stays
    // as it was.
    EXPECT_EQ(wieder.body().text(), QStringLiteral("Anrede Name 5/a Name"));
}

TEST(Textmarken, DocumentWithoutFields)
{
    richtext::Document d;
    d.body().setText(QStringLiteral("Kein Feld"));
    EXPECT_TRUE(TextmarkenListe(d.body()).isEmpty());
    EXPECT_EQ(SucheTextmarke(d, QString()), 0);
}
