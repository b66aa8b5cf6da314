// Page setup: the converters between dialog text and twips, paper-size recognition, the
// checks of the six values and the dialog model.
#include "editor/Seiteneinrichtung.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

TEST(WertMitKomma, ReadsTheLeadingNumberAndTurnsTheFirstCommaIntoAPointInPlace)
{
    // Each row: the input, the value read, and the text as it stands afterwards, since
    // WertMitKomma rewrites its argument.
    struct Fall {
        const char* ein;
        double wert;
        const char* danach;
    } faelle[] = {
        {"2,5", 2.5, "2.5"},
        {"2.5", 2.5, "2.5"},
        {" \t2,5 cm", 2.5, " \t2.5 cm"},
        {"1,2,3", 1.2, "1.2,3"},    // only the first comma
        {"1 2", 12, "1 2"},         // blanks inside the number are skipped
        {"-3,25", -3.25, "-3.25"},
        {"abc", 0, "abc"},
        {"", 0, ""},
        {",5", 0.5, ".5"},
        {"1e2", 100, "1e2"},
        {"21,00", 21, "21.00"},
    };
    // t is a fresh copy per row, so the rewrite of one row never reaches the next.
    for (const Fall& f : faelle) {
        QString t = QString::fromUtf8(f.ein);
        // Reading stops at the first character outside the number: "1,2,3" reads 1.2 and keeps
        // ",3"; text with no number, or empty, reads 0 and stays unchanged.
        EXPECT_DOUBLE_EQ(WertMitKomma(t), f.wert) << f.ein;
        EXPECT_EQ(t, QString::fromUtf8(f.danach)) << f.ein;
    }
}

TEST(DlgString2Twips, ConvertsByUnitRoundingHalvesToEvenAndLeavesTheTextAlone)
{
    QString t = QStringLiteral("2,5");
    // Centimetres count 567 twips each: 2.5 × 567 = 1417.5, which rounds to the even 1418.
    EXPECT_EQ(DlgString2Twips(t, EinheitCm), 1418); // 1417.5 to the even neighbour
    // Unlike WertMitKomma, the caller's text keeps its comma.
    EXPECT_EQ(t, QStringLiteral("2,5"));
    EXPECT_EQ(DlgString2Twips(QStringLiteral("2.5"), EinheitCm), 1418);
    EXPECT_EQ(DlgString2Twips(QStringLiteral("0,5"), EinheitCm), 284); // 283.5 -> 284
    EXPECT_EQ(DlgString2Twips(QStringLiteral("1,5"), EinheitCm), 850); // 850.5 -> 850
    // 21 × 567 = 11907 exactly; inches count 1440 twips, so 8.27 × 1440 = 11908.8 rounds to 11909.
    EXPECT_EQ(DlgString2Twips(QStringLiteral("21,00"), EinheitCm), 11907);
    EXPECT_EQ(DlgString2Twips(QStringLiteral("8,27"), EinheitZoll), 11909);
    EXPECT_EQ(DlgString2Twips(QStringLiteral("links"), EinheitCm), 0);
    // The product far exceeds an int and is held at 2147483647 instead of wrapping.
    EXPECT_EQ(DlgString2Twips(QStringLiteral("99999999999"), EinheitCm), 2147483647);
    // An unknown unit is no reason to end the program: the caller gets nothing and refuses.
    EXPECT_FALSE(DlgString2Twips(QStringLiteral("1"), 0).has_value());
    // Only the two unit constants are accepted; 0 and 3 both yield no value.
    EXPECT_FALSE(DlgString2Twips(QStringLiteral("1"), 3).has_value());
}

TEST(Twips2DlgString, ShowsTwoDecimalsWithTheGermanComma)
{
    struct Fall {
        double twips;
        qint16 einheit;
        const char* text;
    } faelle[] = {
        {11906, EinheitCm, "21,00"}, {16837, EinheitCm, "29,69"}, {12240, EinheitCm, "21,59"},
        {15840, EinheitCm, "27,94"}, {20160, EinheitCm, "35,56"}, {11906, EinheitZoll, "8,27"},
        {16837, EinheitZoll, "11,69"}, {0, EinheitCm, "0,00"},    {1440, EinheitZoll, "1,00"},
        {56700, EinheitCm, "100,00"},
    };
    // Twips are divided by 567 or 1440 and shown with two decimals and a comma: 16837 / 567 =
    // 29.6949 shows as "29,69", 11906 / 567 = 20.998 as "21,00".
    for (const Fall& f : faelle)
        EXPECT_EQ(Twips2DlgString(f.twips, f.einheit), QString::fromUtf8(f.text)) << f.twips;
    // An unknown unit gives no text at all.
    EXPECT_FALSE(Twips2DlgString(100, 0).has_value());
    EXPECT_EQ(EinheitText(EinheitZoll), QStringLiteral("inch"));
    EXPECT_EQ(EinheitText(EinheitCm), QStringLiteral("cm"));
}

TEST(Papierformat, RecognisesStandardSizesWithinNineTwipsPortraitOnly)
{
    // The list position is the paper code used below: A4 is 0 and User Defined is 5.
    EXPECT_EQ(PapierListe(), (QStringList{"A4", "A5", "B5", "Letter", "Legal", "User Defined"}));
    // Width and height must each lie within nine twips: 11915 × 16828 is nine off on each side and
    // still A4, while 11916 is ten off and gives User Defined.
    EXPECT_EQ(ErkennePapierformat(11906, 16837), 0);
    EXPECT_EQ(ErkennePapierformat(11907, 16834), 0);
    EXPECT_EQ(ErkennePapierformat(11915, 16828), 0);
    EXPECT_EQ(ErkennePapierformat(11916, 16837), 5);
    EXPECT_EQ(ErkennePapierformat(8418, 11906), 1);
    EXPECT_EQ(ErkennePapierformat(9978, 14174), 2);
    EXPECT_EQ(ErkennePapierformat(12240, 15840), 3);
    EXPECT_EQ(ErkennePapierformat(12240, 20160), 4);
    // Only the portrait order is compared, so swapped A4 dimensions match nothing.
    EXPECT_EQ(ErkennePapierformat(16837, 11906), 5); // landscape A4
    EXPECT_EQ(ErkennePapierformat(11906, 80000), 5); // beyond 16 bits: no overflow, no match
}

TEST(PruefeSeitenmasse, MarginsWithinTheirDimensionAndSizesUpTo32767)
{
    // Width and height come first; the third value is the left margin and the fourth the top, as
    // the page-setup tests read them back.
    const Seitenmasse a4{11906, 16837, 1134, 1134, 1134, 1134};
    EXPECT_TRUE(PruefeSeitenmasse(a4));
    auto mit = [&](auto aendern) {
        Seitenmasse m = a4;
        aendern(m);
        return PruefeSeitenmasse(m);
    };
    // A margin of 0 is refused.
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.links = 0; }));
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.unten = 0; }));
    // A margin may reach its dimension but not pass it: 11906 is accepted against the 11906 width,
    // 11907 is not; the top margin is held against the height the same way.
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.rechts = 11907; }));
    EXPECT_TRUE(mit([](Seitenmasse& m) { m.rechts = 11906; }));
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.oben = 16838; }));
    // Each margin is compared alone, not their sum.
    EXPECT_TRUE(mit([](Seitenmasse& m) { m.links = m.rechts = 10000; }));
    // A width of 0 fails.
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.breite = 0; }));
    // 32768 is one past the qint16 maximum and fails; 32767 passes.
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.hoehe = 32768; }));
    EXPECT_TRUE(mit([](Seitenmasse& m) { m.hoehe = 32767; }));
    // A landscape A4 page is a page like any other.
    EXPECT_TRUE(mit([](Seitenmasse& m) { std::swap(m.breite, m.hoehe); }));
    EXPECT_TRUE(mit([](Seitenmasse& m) { m.breite = 32767; }));
    EXPECT_FALSE(mit([](Seitenmasse& m) { m.breite = 32768; }));
}

TEST(SeiteEinrichten, OpensAnA4PageAndOkOnTheUnchangedPageKeepsItsExactTwips)
{
    // The model is built for one unit, and einheitGueltig reports whether the converters accept
    // it.
    SeiteEinrichtenModell d(EinheitCm);
    ASSERT_TRUE(d.einheitGueltig());
    // Margins of 1417 and 851 show as "2,50" and "1,50", though reading those texts back would
    // give 1418 and 850.
    const Seitenmasse seite{11906, 16837, 1417, 851, 1134, 567};
    d.oeffnen(seite);
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Breite), QStringLiteral("21,00"));
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("29,69"));
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Links), QStringLiteral("2,50"));
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Oben), QStringLiteral("1,50"));
    EXPECT_EQ(d.papier(), 0);
    EXPECT_EQ(d.einheitText(), QStringLiteral("cm"));
    EXPECT_TRUE(d.okMoeglich());
    // The texts read back would give 11907 x 16834 and 1418/850 margins; nothing was typed.
    EXPECT_EQ(d.ergebnis(), seite);

    // A typed value counts as typed, even when it reads back as the same text.
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("3"));
    // A typed value replaces the stored twips: 3 × 567 = 1701.
    EXPECT_EQ(d.ergebnis().links, 1701);
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("2,50"));
    EXPECT_EQ(d.ergebnis().links, 1417);
}

TEST(SeiteEinrichten, APageNearAStandardSizeKeepsItsOwnValuesOnOk)
{
    SeiteEinrichtenModell d(EinheitCm);
    // 11900 × 16840 lies within nine twips of A4 on both sides, so the list shows A4 while the
    // stored values stay as they are.
    const Seitenmasse fast{11900, 16840, 1134, 1134, 1134, 1134};
    d.oeffnen(fast);
    EXPECT_EQ(d.papier(), 0);
    // 11900 / 567 = 20.987 shows as "20,99".
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Breite), QStringLiteral("20,99"));
    EXPECT_EQ(d.ergebnis(), fast);
    // Leaving the width field snaps to the size the list shows.
    d.erkennePapier();
    // After erkennePapier the recognised size replaces the stored one.
    EXPECT_EQ(d.ergebnis().breite, 11906);
    EXPECT_EQ(d.ergebnis().hoehe, 16837);
}

TEST(SeiteEinrichten, ChoosingAPaperSizeWritesItsSizeInTheUnit)
{
    SeiteEinrichtenModell cm(EinheitCm);
    cm.oeffnen({11906, 16837, 1134, 1134, 1134, 1134});
    // Index 3 is Letter, 12240 × 15840 twips, written as 21,59 × 27,94 cm and stored exactly.
    cm.waehlePapier(3);
    EXPECT_EQ(cm.text(SeiteEinrichtenModell::Breite), QStringLiteral("21,59"));
    EXPECT_EQ(cm.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("27,94"));
    EXPECT_EQ(cm.ergebnis().breite, 12240);
    EXPECT_EQ(cm.ergebnis().hoehe, 15840);
    cm.waehlePapier(4);
    // Index 4 is 20160 twips high: 20160 / 567 = 35.556 shows as "35,56".
    EXPECT_EQ(cm.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("35,56"));
    cm.waehlePapier(5); // "User Defined" changes nothing
    EXPECT_EQ(cm.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("35,56"));
    EXPECT_EQ(cm.papier(), 5);

    SeiteEinrichtenModell zoll(EinheitZoll);
    zoll.oeffnen({12240, 15840, 1440, 1440, 1440, 1440});
    // 12240 × 15840 is recognised as Letter on opening.
    EXPECT_EQ(zoll.papier(), 3);
    zoll.waehlePapier(0);
    // A4 in inches: 11906 / 1440 = 8.268 shows as "8,27" and 16837 / 1440 = 11.692 as "11,69".
    EXPECT_EQ(zoll.text(SeiteEinrichtenModell::Breite), QStringLiteral("8,27"));
    EXPECT_EQ(zoll.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("11,69"));
    EXPECT_EQ(zoll.einheitText(), QStringLiteral("inch"));
}

TEST(SeiteEinrichten, LandscapeA4IsUserDefinedAndAccepted)
{
    SeiteEinrichtenModell d(EinheitCm);
    const Seitenmasse quer{16837, 11906, 1134, 1134, 1134, 1134};
    d.oeffnen(quer);
    EXPECT_EQ(d.papier(), 5);
    EXPECT_TRUE(d.okMoeglich());
    EXPECT_EQ(d.ergebnis(), quer);
}

TEST(SeiteEinrichten, TypedSizeNearAStandardSizeSnapsToItWhenTheFieldIsLeft)
{
    SeiteEinrichtenModell d(EinheitCm);
    d.oeffnen({10000, 10000, 567, 567, 567, 567});
    EXPECT_EQ(d.papier(), 5);
    d.setText(SeiteEinrichtenModell::Breite, QStringLiteral("21"));    // 11907
    d.setText(SeiteEinrichtenModell::Hoehe, QStringLiteral("29,68")); // 16829
    // 11907 is one twip over and 16829 eight under A4, both within nine, so erkennePapier picks A4
    // and rewrites fields and values to its exact size.
    d.erkennePapier();
    EXPECT_EQ(d.papier(), 0);
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Breite), QStringLiteral("21,00"));
    EXPECT_EQ(d.text(SeiteEinrichtenModell::Hoehe), QStringLiteral("29,69"));
    EXPECT_EQ(d.ergebnis().breite, 11906);
    EXPECT_EQ(d.ergebnis().hoehe, 16837);
}

TEST(SeiteEinrichten, BadFieldsDisableOk)
{
    SeiteEinrichtenModell d(EinheitCm);
    d.oeffnen({11906, 16837, 1134, 1134, 1134, 1134});
    // A margin of 0 fails the page check and turns OK off; so does text that is no number.
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("0"));
    EXPECT_FALSE(d.okMoeglich());
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("abc"));
    EXPECT_FALSE(d.okMoeglich());
    // 22 × 567 = 12474 passes the 11906 width.
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("22"));     // wider than the page
    EXPECT_FALSE(d.okMoeglich());
    d.setText(SeiteEinrichtenModell::Links, QStringLiteral("2"));
    EXPECT_TRUE(d.okMoeglich());
    // Changing the height alone turns OK off again, since 32886 is above 32767.
    d.setText(SeiteEinrichtenModell::Hoehe, QStringLiteral("58"));     // 32886 twips
    EXPECT_FALSE(d.okMoeglich());
}

TEST(SeiteEinrichten, AnUnknownUnitIsRefusedWithAMessage)
{
    // Unit 0 is neither constant, so the model stores a message and keeps OK off even after a page
    // is opened.
    SeiteEinrichtenModell d(0);
    EXPECT_FALSE(d.einheitGueltig());
    EXPECT_EQ(d.fehler(), QStringLiteral("Internal Error in Twips2DlgString()"));
    d.oeffnen({11906, 16837, 1134, 1134, 1134, 1134});
    EXPECT_FALSE(d.okMoeglich());
}
