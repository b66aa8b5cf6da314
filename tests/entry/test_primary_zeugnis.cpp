// The logic of the earlier cohort's primary-school windows on a small data set: a settings
// section that does not size every field, the default texts, the German sub-area captions and
// the transfer report's own fields of the record.
#include "EntryFixture.h"
#include "entry/primary/PrimaerZeugnis.h"

using namespace velto;
using F = ZeugnisFenster;

namespace {

class PrimaerZeugnisTest : public velto::testing::EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        const QString vierzehn = QStringLiteral("16.0,2.5\n").repeated(14);
        einstellungen = QStringLiteral("[ZeugnGJ3]\n") + vierzehn + QStringLiteral("unterpunkteBlock=Unterpunkte\n")
            + QStringLiteral("[ZeugnGU4]\n") + QStringLiteral("16.0,2.5\n").repeated(13)
            + QStringLiteral("[Info_4]\n16.0,4.0\n")
            + QStringLiteral("[Unterpunkte]\nD_1=Lesen\nD_2=Schreiben\nD_4=Rechnen\nDZ_1=Sprechen\n");
    }
};

} // namespace

TEST_F(PrimaerZeugnisTest, SectionWithTooFewSizeLinesOpensNothing)
{
    laden(1);
    PrimaerZeugnis gu4(g, F::ZeugnGU4);
    QString fehler;
    EXPECT_FALSE(gu4.oeffnen(QStringLiteral("ZeugnGU4"), 0, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("[ZeugnGU4]"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("13"))) << fehler.toStdString();

    PrimaerZeugnis gj3(g, F::ZeugnGJ3);
    EXPECT_TRUE(gj3.oeffnen(QStringLiteral("ZeugnGJ3"), 1, &fehler));
    EXPECT_EQ(gj3.aktSeite, 1);
    PrimaerZeugnis info(g, F::Info_4);
    EXPECT_TRUE(info.oeffnen(QStringLiteral("Info_4"), 1, &fehler));
    EXPECT_EQ(info.aktSeite, 0); // one page
}

TEST_F(PrimaerZeugnisTest, DefaultTextsAndSubAreaCaptions)
{
    laden(1);
    PrimaerZeugnis gj3(g, F::ZeugnGJ3);
    ASSERT_TRUE(gj3.oeffnen(QStringLiteral("ZeugnGJ3"), 0));
    gj3.teileVorbereiten();
    EXPECT_EQ(gj3.standardText(0), "Das Sozialverhalten war insgesamt  . -/-");
    EXPECT_EQ(gj3.standardText(7), " -/-");
    g.ZeugnisTeile[26] = QStringLiteral("1");
    EXPECT_EQ(gj3.standardText(13), "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet. -/-");
    // The captions stop at the first missing number.
    EXPECT_EQ(gj3.teilbereiche(), QStringList({"Lesen", "Schreiben"}));
    g.ZeugnisTeile[2] = QStringLiteral("3RZ");
    EXPECT_EQ(gj3.teilbereiche(), QStringList({"Sprechen"}));

    PrimaerZeugnis info(g, F::Info_4);
    ASSERT_TRUE(info.oeffnen(QStringLiteral("Info_4"), 0));
    EXPECT_EQ(info.standardText(0), "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet. -/-");
    EXPECT_EQ(info.fensterTitel(), "Jahreszeugnis");
    g.ZeugnisTeile[1] = QStringLiteral("U");
    EXPECT_EQ(info.fensterTitel(), "Übertrittszeugnis");
}

TEST_F(PrimaerZeugnisTest, TransferReportFieldsOfTheRecord)
{
    laden(1);
    PrimaerZeugnis gu4(g, F::ZeugnGU4);
    g.ZeugnisTeile[15] = QStringLiteral("   4");
    g.ZeugnisTeile[17] = QStringLiteral("1");
    SchuelerSatz s = g.AktSchueler;
    gu4.uebertrittSetzen(s, QStringLiteral("---"), -1);
    EXPECT_EQ(s.text(SchuelerSatz::EIGNUNG1), "1"); // no option chosen: kept
    EXPECT_EQ(s.text(SchuelerSatz::DURCHSCHNITT), "    ");
    EXPECT_EQ(s.text(SchuelerSatz::VERSAEUMNISSE), "   4");
    gu4.uebertrittSetzen(s, QStringLiteral("1,66"), 0);
    EXPECT_EQ(s.text(SchuelerSatz::EIGNUNG1), "0");
    EXPECT_EQ(s.text(SchuelerSatz::DURCHSCHNITT), "1,66");

    // A change to the transfer report leaves its form pending for the save, in grade 4 only.
    gu4.zeugnisartGewechselt(QStringLiteral("U"));
    EXPECT_EQ(gu4.gemerktesFormular, std::nullopt); // the pupil is in grade 3
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 4);
    gu4.zeugnisartGewechselt(QStringLiteral("J"));
    EXPECT_EQ(gu4.gemerktesFormular, std::nullopt);
    gu4.zeugnisartGewechselt(QStringLiteral("U"));
    EXPECT_EQ(gu4.gemerktesFormular, "VS_U4");
}

TEST_F(PrimaerZeugnisTest, CataloguesOfF1ByField)
{
    // A library whose first module is a social-behaviour module carries the catalogues.
    b.baustein("LOB", "ASOV_A", "Er arbeitet fleißig.", "Sie arbeitet fleißig.", "", "");
    laden(1);
    PrimaerZeugnis gj3(g, F::ZeugnGJ3);
    ASSERT_TRUE(gj3.oeffnen(QStringLiteral("ZeugnGJ3"), 0));
    const struct {
        const char* fsp;
        int feld;
        int katalog;
    } faelle[] = {{"3RD", 0, 1}, {"3RD", 1, 2}, {"3RD", 2, 0},  {"3RD", 3, 4},   {"3RD", 7, 8},
                  {"3RZ", 3, 14}, {"4RZ", 7, 18}, {"3RZ", 8, 9}, {"3RD", 12, 13}, {"3RD", 13, 19}};
    for (const auto& f : faelle) {
        g.ZeugnisTeile[2] = QString::fromLatin1(f.fsp);
        EXPECT_EQ(gj3.katalog(f.feld), f.katalog) << f.fsp << " " << f.feld;
    }
    PrimaerZeugnis info(g, F::Info_4);
    ASSERT_TRUE(info.oeffnen(QStringLiteral("Info_4"), 0));
    EXPECT_EQ(info.katalog(0), 19);
}

// The grade 3-4 window and the transfer report take a share of the screen (0.98 x 0.95 of a
// narrow one, 0.8 x 0.8 of a wide one); the others keep the engine's rule.
TEST_F(PrimaerZeugnisTest, WindowSizeRuleByWindow)
{
    using G = FensterBeschreibung::Groesse;
    EXPECT_EQ(PrimaerBeschreibung(ZeugnisFenster::ZeugnGJ3)->groesse, G::Bildschirmanteil);
    EXPECT_EQ(PrimaerBeschreibung(ZeugnisFenster::ZeugnGU4)->groesse, G::Bildschirmanteil);
    EXPECT_NE(PrimaerBeschreibung(ZeugnisFenster::Info_4)->groesse, G::Bildschirmanteil);
    EXPECT_NE(PrimaerBeschreibung(ZeugnisFenster::ZeugnGJ)->groesse, G::Bildschirmanteil);
}
