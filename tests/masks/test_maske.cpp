// The mask loader and the F1 help on small MASKE and HMSK.dat files.
#include "MaskenFixture.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Maske.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

MaskenFeld feld(const QString& item)
{
    return MaskenFeldAusText(item);
}

class MaskeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prg.dir.isValid());
        g.PrgPfad = prg.pfad();
    }
    Programmordner prg;
    VlGlobal g;
    ScriptedDialogsGuard dlg;
};

} // namespace

TEST(MaskenFeldAusText, PartsInTheirOrder)
{
    // No trailing "/": the loader appends one.
    const MaskenFeld f = feld("Label/1/8/2/0/0/0/0/0/3/1/0");
    EXPECT_EQ(f.Bezeichnung, "Label");
    EXPECT_EQ(f.MinLaenge, 1);
    EXPECT_EQ(f.MaxLaenge, 8);
    EXPECT_EQ(f.Muss, 2);
    EXPECT_EQ(f.HilfeNr, 3);
    EXPECT_EQ(f.Gross, 1);
    EXPECT_EQ(f.Typ, 0);
    EXPECT_EQ(f.MinWert, 0);
    EXPECT_EQ(f.MaxWert, 0);
    EXPECT_EQ(f.SchlKat, 0);
    EXPECT_EQ(f.Frage, 0);
    EXPECT_EQ(f.SchlAnzeige, 0);

    const MaskenFeld alle = feld("X/1/2/3/4/5/6/7/8/9/10/11/");
    EXPECT_EQ(alle, (MaskenFeld{"X", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(MaskenFeldAusText, EmptyMissingAndOddParts)
{
    // An empty part between two "/" reads 0, and so do missing parts.
    EXPECT_EQ(feld("A/1//2").MaxLaenge, 0);
    EXPECT_EQ(feld("A/1//2").Muss, 2);
    EXPECT_EQ(feld("A").MaxLaenge, 0);
    // Each part is its leading number: blanks before it, text behind it, a decimal part
    // rounded to the nearest whole number with halves to the even one, held to 16 bits.
    const MaskenFeld f = feld("B/ 3 /12abc/x/-4/2.5/3.5/99999/-99999");
    EXPECT_EQ(f.MinLaenge, 3);
    EXPECT_EQ(f.MaxLaenge, 12);
    EXPECT_EQ(f.Muss, 0);
    EXPECT_EQ(f.Typ, -4);
    EXPECT_EQ(f.MinWert, 2);
    EXPECT_EQ(f.MaxWert, 4);
    EXPECT_EQ(f.SchlKat, 32767);
    EXPECT_EQ(f.Frage, -32768);
}

TEST_F(MaskeTest, LoadsTheRequestedSectionAndSkipsTheOthers)
{
    ASSERT_TRUE(prg.schreibe("MASKE", {"MASKA", "2", "2", "001002", "003004", "\"Eins/1/5/2/0/0/0/0/0/1/0/0\"",
                                       "\"Zwei/0/3/0/1/1/9/0/0/2/0/0\"",
                                       // the second section: no position items, the field items
                                       // follow the field count directly; a quoted label may hold a comma
                                       "MASKB", "0", "1", "\"Name, Vorname/0/30/0/0/0/0/0/0/0/0/0\""}));
    ASSERT_TRUE(LadeMaske(g, "MASKB"));
    ASSERT_EQ(g.MaskenFelder.size(), 1);
    EXPECT_EQ(g.MaskenFelder[0].Bezeichnung, "Name, Vorname");
    EXPECT_EQ(g.MaskenFelder[0].MaxLaenge, 30);

    ASSERT_TRUE(LadeMaske(g, "MASKA"));
    ASSERT_EQ(g.MaskenFelder.size(), 2);
    EXPECT_EQ(g.MaskenFelder[0], feld("Eins/1/5/2/0/0/0/0/0/1/0/0"));
    EXPECT_EQ(g.MaskenFelder[1].MaxWert, 9);
    EXPECT_EQ(MaskenFeldVon(g, 2).Typ, 1);
    // Outside the table: a blank descriptor.
    EXPECT_EQ(MaskenFeldVon(g, 0), MaskenFeld{});
    EXPECT_EQ(MaskenFeldVon(g, 3), MaskenFeld{});
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(MaskeTest, LoadingReplacesTheWholeTable)
{
    QStringList zeilen = {"GROSS", "0", "20"};
    for (int i = 1; i <= 20; ++i)
        zeilen << QStringLiteral("\"F%1/0/9/0/0/0/0/0/0/0/0/0\"").arg(i);
    zeilen << "KLEIN" << "0" << "5";
    for (int i = 1; i <= 5; ++i)
        zeilen << QStringLiteral("\"K%1/0/2/0/0/0/0/0/0/0/0/0\"").arg(i);
    ASSERT_TRUE(prg.schreibe("MASKE", zeilen));
    ASSERT_TRUE(LadeMaske(g, "GROSS"));
    EXPECT_EQ(g.MaskenFelder.size(), 20);
    ASSERT_TRUE(LadeMaske(g, "KLEIN"));
    ASSERT_EQ(g.MaskenFelder.size(), 5);
    EXPECT_EQ(g.MaskenFelder[4].Bezeichnung, "K5");
}

TEST_F(MaskeTest, SectionNamesMatchExactly)
{
    // Items on one line, separated by commas, read the same as items on lines of their own.
    ASSERT_TRUE(prg.schreibe("Maske", {"maskschu,0,1,\"a/0/1/0/0/0/0/0/0/0/0/0\"", "MASKSCHUX,0,1,\"b/0/2\""}));
    // The file is found whatever the case of its name, the section only in its own.
    EXPECT_FALSE(LadeMaske(g, "MASKSCHU"));
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_EQ(dlg->lastMessage().text, "Datei MASKSCHU nicht gefunden!");
    EXPECT_EQ(dlg->lastMessage().title, "Velto");
    EXPECT_EQ(dlg->lastMessage().buttons, MsgButtons::Ok);
    EXPECT_TRUE(LadeMaske(g, "maskschu"));
    EXPECT_TRUE(LadeMaske(g, "MASKSCHUX"));
    EXPECT_EQ(g.MaskenFelder[0].MaxLaenge, 2);
}

TEST_F(MaskeTest, MissingSectionKeepsTheTableAndAsksToEnd)
{
    ASSERT_TRUE(prg.schreibe("MASKE", {"MASKA", "0", "1", "\"a/0/7\""}));
    ASSERT_TRUE(LadeMaske(g, "MASKA"));
    EXPECT_FALSE(LadeMaske(g, "MASKZ"));
    EXPECT_EQ(dlg->lastMessage().text, "Datei MASKZ nicht gefunden!");
    ASSERT_EQ(g.MaskenFelder.size(), 1);
    EXPECT_EQ(g.MaskenFelder[0].MaxLaenge, 7);
    // The file was closed again.
    EXPECT_EQ(g.Dateien.FreeFile(), 1);
}

TEST_F(MaskeTest, SectionShorterThanItsCountsIsReported)
{
    ASSERT_TRUE(prg.schreibe("MASKE", {"MASKA", "1", "3", "001002", "\"a/0/1\"", "\"b/0/2\""}));
    EXPECT_FALSE(LadeMaske(g, "MASKA"));
    EXPECT_EQ(dlg->lastMessage().text, "Maske MASKA in der Datei MASKE ist unvollständig!");
    EXPECT_TRUE(g.MaskenFelder.isEmpty());

    ASSERT_TRUE(prg.schreibe("MASKE", {"MASKA", "0", "-2"}));
    EXPECT_FALSE(LadeMaske(g, "MASKA"));
    EXPECT_EQ(dlg->lastMessage().text, "Maske MASKA in der Datei MASKE ist unvollständig!");
    EXPECT_EQ(g.Dateien.FreeFile(), 1);
}

TEST_F(MaskeTest, MissingMaskFileShowsTheFileErrorBox)
{
    dlg->answerMessage(MsgAnswer::Cancel);
    EXPECT_FALSE(LadeMaske(g, "MASKA"));
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_EQ(dlg->lastMessage().title, "Disk Error");
    EXPECT_TRUE(dlg->lastMessage().text.endsWith("MASKE: Datei nicht gefunden!"));
}

// --- F1 help ---

namespace {

class HilfeTest : public MaskeTest {
protected:
    void SetUp() override
    {
        MaskeTest::SetUp();
        // Field 1 help 1, field 2 help 12, field 3 help 3, field 4 no help, field 5 help 7,
        // field 6 coded (category 150), field 7 help 4.
        g.MaskenFelder = {feld("a/0/5/0/0/0/0/0/0/1"), feld("b/0/5/0/0/0/0/0/0/12"), feld("c/0/5/0/0/0/0/0/0/3"),
                          feld("d/0/5/0/0/0/0/0/0/0"), feld("e/0/5/0/0/0/0/0/0/7"), feld("f/0/3/0/0/0/0/150/0/0"),
                          feld("g/0/5/0/0/0/0/0/0/4")};
        ASSERT_TRUE(prg.schreibe("HMSK.dat", {"HGEMEIN", "2", "\"Erste Zeile, mit Komma\"", "  Zweite Zeile",
                                              "HBLOCK", "0",
                                              "#12", "Zwölf",
                                              "  #3  ", "   Drei eingerückt", "\"Drei, zweite Zeile\"",
                                              "#1", "Eins",
                                              "#4", "\"Vier, letzter Block des Abschnitts\"",
                                              "HNACHBAR", "0",
                                              " #9", "Neun",
                                              "#4", "Vier des Nachbarn",
                                              "#7", "Sieben ohne Abschluss"}));
    }

    MessageRequest f1(const QString& hilfename, int n, QString wert = "alt")
    {
        dlg->clear();
        const qint16 r = FeldHilfe(g, hilfename, n, wert);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(g.AktFeldNr, n);
        EXPECT_EQ(wert, "alt");
        EXPECT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(g.Dateien.FreeFile(), 1); // the help file is closed again
        return dlg->lastMessage();
    }
};

} // namespace

TEST_F(HilfeTest, CommonLinesForEveryField)
{
    for (int n : {1, 3, 4}) {
        const MessageRequest m = f1("HGEMEIN.DAT", n);
        EXPECT_EQ(m.text, "Erste Zeile, mit Komma\r\nZweite Zeile\r\n");
        EXPECT_EQ(m.title, QStringLiteral("Hilfe für Feld Nr: %1").arg(n));
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
}

TEST_F(HilfeTest, BlocksMatchTheWholeNumber)
{
    // "#12" is not the block of help number 1; "#3" with blanks around it is that of 3.
    EXPECT_EQ(f1("HBLOCK.DAT", 1).text, "Eins\r\n");
    EXPECT_EQ(f1("HBLOCK.DAT", 2).text, "Zwölf\r\n");
    EXPECT_EQ(f1("HBLOCK.DAT", 3).text, "Drei eingerückt\r\nDrei, zweite Zeile\r\n");
    // The last block of a section ends only at the next item beginning with "#", the next
    // section's first block item: the next section's name and count are read as lines (the
    // help file of the program closes every section with an item "#" for this reason), its
    // blocks are not.
    EXPECT_EQ(f1("HBLOCK.DAT", 7).text, "Vier, letzter Block des Abschnitts\r\nHNACHBAR\r\n0\r\n");
}

TEST_F(HilfeTest, MissingBlockNoHelpAndTheLastBlockOfTheFile)
{
    // The search runs on past the section: help 7 of HBLOCK is found in the next section,
    // and that block ends at the end of the file.
    EXPECT_EQ(f1("HBLOCK.DAT", 5).text, "Sieben ohne Abschluss\r\n");
    // HilfeNr 0: no help for this field.
    EXPECT_EQ(f1("HBLOCK.DAT", 4).text, "Hilfe nicht möglich!");
    // A help number without a block: a box without lines.
    g.MaskenFelder[3].HilfeNr = 55;
    const MessageRequest m = f1("HNACHBAR.DAT", 4);
    EXPECT_EQ(m.text, "");
    EXPECT_EQ(m.title, "Hilfe für Feld Nr: 4");
}

TEST_F(HilfeTest, MissingSectionIsReportedAndTheProgramGoesOn)
{
    for (const QString& name : {QStringLiteral("HFEHLT.DAT"), QStringLiteral("hblock.dat"), QStringLiteral("HB"),
                                QStringLiteral(".DAT"), QString()}) {
        const MessageRequest m = f1(name, 1);
        EXPECT_EQ(m.text, "Hilfedatei nicht gefunden") << qPrintable(name);
        EXPECT_EQ(m.title, "Velto");
    }
}

TEST_F(HilfeTest, MissingHelpFileShowsTheFileErrorBoxAndGoesOn)
{
    ASSERT_TRUE(QFile::remove(prg.pfad() + "HMSK.dat"));
    dlg->answerMessage(MsgAnswer::Cancel);
    const MessageRequest m = f1("HBLOCK.DAT", 1);
    EXPECT_EQ(m.title, "Disk Error");
}

TEST_F(HilfeTest, CodedFieldOpensThePickListNotTheHelp)
{
    SkriptSchlbox box;
    box.installieren(g);
    box.antworten.push_back(QStringLiteral("XY  Erklärung"));
    QString wert = "A";
    EXPECT_EQ(FeldHilfe(g, "HBLOCK.DAT", 6, wert), 0);
    EXPECT_TRUE(dlg->messages().isEmpty());
    ASSERT_EQ(box.aufrufe.size(), 1);
    EXPECT_EQ(box.aufrufe[0].feld, 6);
    EXPECT_EQ(box.aufrufe[0].schlWert, "A  "); // padded to MaxLaenge
    EXPECT_EQ(wert, "XY "); // the first MaxLaenge characters of the entry

    // Declined: the value stays.
    box.antworten.push_back(std::nullopt);
    wert = "A";
    EXPECT_EQ(FeldHilfe(g, "HBLOCK.DAT", 6, wert), 1);
    EXPECT_EQ(wert, "A");
}

TEST(ZahlAmAnfang, ReadsTheLeadingNumber)
{
    EXPECT_EQ(ZahlAmAnfang(""), 0);
    EXPECT_EQ(ZahlAmAnfang("abc"), 0);
    EXPECT_EQ(ZahlAmAnfang("  12b"), 12);
    EXPECT_EQ(ZahlAmAnfang("-7"), -7);
    EXPECT_DOUBLE_EQ(ZahlAmAnfang("2.75x"), 2.75);
    EXPECT_EQ(ZahlAlsInt16(2.5), 2);
    EXPECT_EQ(ZahlAlsInt16(3.5), 4);
    EXPECT_EQ(ZahlAlsInt16(-2.5), -2);
    EXPECT_EQ(ZahlAlsInt16(1e9), 32767);
    EXPECT_EQ(AufBreite("abc", 5), "abc  ");
    EXPECT_EQ(AufBreite("abcdef", 3), "abc");
    EXPECT_EQ(AufBreite("abc", -1), "");
}
