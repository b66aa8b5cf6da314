// The number and column helpers of the lists, the gifted-list ranking, and the number
// reading and label formulas of the print-settings editor.
#include "lists/BemerkDokument.h"
#include "lists/Begabte.h"
#include "lists/DruckEinstLogik.h"
#include "lists/Klassenlauf.h"
#include "lists/Listenformat.h"
#include "records/dienste/Zeilenausgabe.h"
#include "reporttext/Durchschnitt.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(Listenformat, AverageWithThePattern)
{
    const struct {
        double wert;
        const char* text;
    } faelle[] = {{2, "2,"},        {17.0 / 8, "2,13"}, {2.5, "2,5"},  {2.125, "2,13"}, {2.124, "2,12"},
                  {1.005, "1,01"}, {6, "6,"},          {0.5, ",5"},   {10.0 / 3, "3,33"}, {2.999, "3,"}};
    for (const auto& f : faelle)
        EXPECT_EQ(SchnittGerundet(f.wert), QString::fromLatin1(f.text)) << f.wert;
}

// A paper size in cm as the print settings show it: the same pattern, for any length.
TEST(Listenformat, LengthWithThePattern)
{
    const struct {
        double cm;
        const char* text;
    } faelle[] = {{21, "21,"}, {29.7, "29,7"}, {11906 / 567.0, "21,"}, {16837 / 567.0, "29,69"}, {19.995, "20,"},
                  {0.004, ","}};
    for (const auto& f : faelle)
        EXPECT_EQ(ZahlImMusterZweiStellen(f.cm), QString::fromLatin1(f.text)) << f.cm;
}

// The PDF file of a run over classes is named after every class, up to the bound; beyond
// it after the first and the last.
TEST(Klassenlauf, RunFileNamedAfterItsClasses)
{
    QStringList sechs, sieben;
    for (int i = 1; i <= LaufNameKlassen + 1; ++i)
        (i <= LaufNameKlassen ? sechs : sieben) << QStringLiteral("%1a ").arg(i);
    sieben = sechs + sieben;
    const struct {
        QStringList klassen;
        const char* name;
    } faelle[] = {
        {{"5/1    "}, "Bemerkungen_5/1"},
        {{"5/1", "5/2"}, "Bemerkungen_5/1_5/2"},
        {sechs, "Bemerkungen_1a_2a_3a_4a_5a_6a"},
        {sieben, "Bemerkungen_1a_bis_7a"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(LaufDateiname(QStringLiteral("Bemerkungen"), f.klassen), QString::fromLatin1(f.name)) << f.name;
}

TEST(Listenformat, OverwriteNeverLengthensAndNamesAreCut)
{
    QString z(5, ' ');
    Setzen(z, 4, QStringLiteral("abc"));
    EXPECT_EQ(z, QStringLiteral("   ab"));
    Setzen(z, 9, QStringLiteral("x"));
    EXPECT_EQ(z.size(), 5);
    EXPECT_EQ(NameKuerzen(QStringLiteral("Abcdefghijklmno"), 15), QStringLiteral("Abcdefghijklmno"));
    EXPECT_EQ(NameKuerzen(QStringLiteral("Abcdefghijklmnop"), 15), QStringLiteral("Abcdefghijklmn."));
}

// List lines on printer lines of n characters: whole while they fit, a rule cut at the edge,
// else all wrapped at the same columns, where no line has a figure across.
TEST(Listenformat, LinesWiderThanThePaperWrapTogether)
{
    using Teile = QList<QStringList>;
    const struct {
        QStringList zeilen;
        int zeichen;
        Teile teile;
    } faelle[] = {
        {{"abcde   ", "abc"}, 5, {{"abcde"}, {"abc"}}}, // exactly as wide
        {{"--------------------", "abc"}, 10, {{"----------"}, {"abc"}}}, // a rule runs to the edge
        // The heading fits but wraps with the line under it, where neither has a figure across.
        {{"Kopf    Durch-", "Name: 1 2  2,13", "ab", "--------------------"}, 14,
         {{"Kopf", "       Durch-"}, {"Name: 1", "       2  2,13"}, {"ab"}, {"--------------"}}},
        // A figure wider than a whole line is split where it must be.
        {{"aaaa bbbbbbbbbbbbbbbbbbbb"}, 10, {{"aaaa", "     bbbbb", "     bbbbb", "     bbbbb", "     bbbbb"}}},
        // Continuations of blanks only are left out.
        {{"x                              y"}, 10, {{"x", "      y"}}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ListenZeilenTeilen(f.zeilen, f.zeichen), f.teile) << f.zeilen.join('|').toStdString();
}

TEST(Begabte, AverageOfPositionsOneToSeventeenAndThreeElectives)
{
    // Position 18 and the fourth elective never count; "k" and "." do not either.
    EXPECT_DOUBLE_EQ(DurchschnittBerechnen(QStringLiteral("12k.") + QString(13, '.') + QStringLiteral("6"),
                                           QStringLiteral("Ita3    Fra2Spa1")),
                     (1 + 2 + 3) / 3.0);
    EXPECT_DOUBLE_EQ(DurchschnittBerechnen(QString(30, '.'), QString(16, ' ')), 0);
}

TEST(Begabte, RankingTiesAndBounds)
{
    // Ranked averages, total of counted pupils -> mark, tie-extended places.
    const struct {
        QList<double> schnitte;
        int gesamt;
        int marke;
        int mitGleichen;
    } faelle[] = {
        {{1.2, 1.5, 1.8, 1.8, 1.8, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5}, 11, 3, 5},
        {{1.0, 1.5, 1.8, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6}, 10, 2, 2},
        {{}, 0, 0, 0},            // nobody ranked
        {{1.5}, 7, 2, 1},         // the mark lies beyond the kept entries
        {{2.0, 2.0, 2.0}, 3, 1, 3}, // every entry tied with the mark
    };
    for (const auto& f : faelle) {
        Rangliste r;
        int nr = 0;
        for (double s : f.schnitte) {
            ++nr;
            SchnittEinsortieren(r, s, nr, QStringLiteral("P%1").arg(nr));
        }
        const Grenze e = GrenzeBerechnen(r, f.gesamt);
        EXPECT_EQ(e.marke, f.marke) << f.gesamt;
        EXPECT_EQ(e.mitGleichen, f.mitGleichen) << f.gesamt;
    }
}

TEST(Begabte, SortedStableAndBoundedToThirty)
{
    Rangliste r;
    SchnittEinsortieren(r, 2.0, 1, "A");
    SchnittEinsortieren(r, 1.0, 2, "B");
    SchnittEinsortieren(r, 2.0, 3, "C"); // equal to A: after A
    ASSERT_EQ(r.eintraege.size(), 3);
    EXPECT_EQ(r.eintraege.at(0).satzNr, 2);
    EXPECT_EQ(r.eintraege.at(1).satzNr, 1);
    EXPECT_EQ(r.eintraege.at(2).satzNr, 3);
    for (int i = 0; i < 40; ++i)
        SchnittEinsortieren(r, 3.0, 10 + i, "X");
    EXPECT_EQ(r.eintraege.size(), 30);
    SchnittEinsortieren(r, 4.0, 99, "worse"); // full: dropped
    EXPECT_EQ(r.eintraege.last().schnitt, 3.0);
    SchnittEinsortieren(r, 1.5, 98, "better"); // pushes the last one out
    EXPECT_EQ(r.eintraege.size(), 30);
    EXPECT_EQ(r.eintraege.at(1).satzNr, 98);
}

TEST(Begabte, ClassRangeOfAGradeLevel)
{
    VlGlobal g;
    const QStringList namen = {"5a", "9c", "10a", "10b", "10c", "11a", "11b"};
    g.KlVerzName.push_back(QString());
    for (const QString& n : namen)
        g.KlVerzName.push_back(n.leftJustified(8));
    g.KlVerzAnzahl = qint16(namen.size());
    const struct {
        int stufe, erste, letzte;
    } faelle[] = {{10, 3, 5}, {11, 6, 7}, {9, 2, 2}, {12, 0, 0}, {5, 1, 7}};
    for (const auto& f : faelle) {
        const Klassenbereich b = KlassenbereichSuchen(g, f.stufe);
        EXPECT_EQ(b.erste, f.erste) << f.stufe;
        EXPECT_EQ(b.letzte, f.letzte) << f.stufe;
    }
}

TEST(DruckEinstLogik, NumbersTypedInRegionalNotation)
{
    const struct {
        const char* text;
        std::optional<double> wert;
    } faelle[] = {{"2,5", 2.5}, {"-0,5", -0.5}, {"0", 0.0}, {"10", 10.0}, {",5", 0.5},
                  {"", std::nullopt}, {"-", std::nullopt}, {",", std::nullopt}, {"1,,5", std::nullopt},
                  {"1,5,", std::nullopt}, {"1.5", std::nullopt}, {"1-2", std::nullopt}};
    for (const auto& f : faelle)
        EXPECT_EQ(RegionalZahl(QString::fromLatin1(f.text)), f.wert) << f.text;
    EXPECT_EQ(RegionalText(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(RegionalText(-0.3), QStringLiteral("-0,3"));
    EXPECT_EQ(RegionalText(0), QStringLiteral("0"));
    EXPECT_TRUE(RandTaste('-'));
    EXPECT_FALSE(GroessenTaste('-'));
    EXPECT_FALSE(RandTaste('.'));
    EXPECT_FALSE(GroessenTaste('.'));
}

TEST(DruckEinstLogik, LabelCountsAndFontSize)
{
    EXPECT_EQ(EtikettenAnzahl(21, 0, 2.5), 8); // 21 / 2.5 = 8.4
    EXPECT_EQ(EtikettenAnzahl(21, 0, 0), std::nullopt);
    EXPECT_EQ(EtikettenAnzahl(21, 0, 7), 3);   // exactly 3, not 2 by a binary hair
    EXPECT_EQ(EtikettenAnzahl(19.5, 0.5, 6.33), 3);
    EXPECT_EQ(EtikettenAnzahl(19.5, 25, 6), -1); // a margin wider than the page
    EXPECT_EQ(SchriftgradAusText(QStringLiteral("10,5")), 10);
    EXPECT_EQ(SchriftgradAusText(QStringLiteral("  10.5")), 10); // halves to even
    EXPECT_EQ(SchriftgradAusText(QStringLiteral("11.5")), 12);
    EXPECT_EQ(SchriftgradAusText(QStringLiteral("abc")), 0);
}

TEST(DruckEinstLogik, OkTakesEveryBoxBack)
{
    DruckEinstellungen e;
    e.EtikBreite = 2.5;
    e.BemAusrichtung = 7; // not an option: shown and stored as left
    e.TransportLW = QStringLiteral(" ");
    DrckEstgFelder f = FelderAusEinstellungen(e);
    EXPECT_EQ(f.Text3, QStringLiteral("2,5"));
    EXPECT_EQ(f.ausrichtung, 0);
    EXPECT_TRUE(f.laufwerk.isEmpty());
    f.Text1 = QStringLiteral("-0,5");
    f.Text3.clear(); // emptied label width
    f.Text5.clear();
    f.Text9 = QStringLiteral("Times");
    f.Text10 = QStringLiteral("10,5");
    f.autoSicherung = true;
    f.laufwerk = QStringLiteral("E");
    const std::optional<DruckEinstellungen> n = EinstellungenAusFeldern(f);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->ZgnRandOben, -0.5);
    EXPECT_EQ(n->EtikBreite, 0);
    EXPECT_EQ(n->EtikProSpalte, 0);
    EXPECT_EQ(n->BemSchriftart, QStringLiteral("Times"));
    EXPECT_EQ(n->BemSchriftGroesse, 10);
    EXPECT_EQ(n->BemAusrichtung, 0);
    EXPECT_EQ(n->AutoSicherung, 1);
    EXPECT_EQ(n->TransportLW, QStringLiteral("E"));

    for (const char* falsch : {"", "-", ",", "1,,2"}) {
        f.Text2 = QString::fromLatin1(falsch);
        QString box;
        EXPECT_FALSE(EinstellungenAusFeldern(f, &box)) << falsch;
        EXPECT_EQ(box, QStringLiteral("Text2"));
    }
}

TEST(BemerkDokument, ClassMarkAndPupilName)
{
    EXPECT_EQ(KlassenMarke(QStringLiteral("05a     ")), QStringLiteral("5a"));
    EXPECT_EQ(KlassenMarke(QStringLiteral("10B")), QStringLiteral("10b"));
    EXPECT_EQ(BemerkName(QStringLiteral("Meier "), QStringLiteral("Anna Lena")), QStringLiteral("Meier Anna"));
    EXPECT_EQ(BemerkName(QStringLiteral("von Berg"), QStringLiteral("Tim")), QStringLiteral("von Berg"));
    EXPECT_EQ(BemerkName(QStringLiteral("Ott"), QStringLiteral("Eva")), QStringLiteral("Ott Eva"));
}
