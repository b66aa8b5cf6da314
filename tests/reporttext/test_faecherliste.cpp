// The grade grid of a pupil's subject table.
#include "reporttext/FaecherListe.h"
#include "ZeugnisFixture.h"

using namespace velto;
using velto::testing::ZeugnisFixture;

namespace {

class FaecherListeTest : public ZeugnisFixture {
protected:
    // A subject table whose faecherListe are the given codes; codes ending in "*" are E-marked.
    void tabelle(const QString& code, const QStringList& faecherListe)
    {
        QStringList codes;
        for (const QString& s : faecherListe)
            codes << (s.endsWith('*') ? s.chopped(1) : s);
        FspSatz& f = b.faecherspiegel(code, code, codes);
        for (int k = 1; k <= faecherListe.size(); ++k)
            f.setKzE(k, faecherListe.at(k - 1).endsWith('*') ? 1 : 0);
    }

    struct Liste {
        bool ok = false;
        std::array<int, 31> flags{};
        int anzahl = 0;
        QString kuerzel;
        int belegt = 0;
    };
    Liste liste(int formZeilen = 30)
    {
        Liste l;
        l.anzahl = formZeilen;
        l.ok = FaecherListe(g, 2, l.flags, l.anzahl, l.kuerzel, l.belegt);
        return l;
    }
    QStringList noten(int von, int bis) const
    {
        QStringList r;
        for (int i = von; i <= bis; ++i)
            r << g.MaskenWerte[size_t(i)];
        return r;
    }
};

} // namespace

TEST_F(FaecherListeTest, ReligionAndEthics)
{
    tabelle("R07", {"D", "Rel*", "Eth*", "M"});
    laden();
    schulart("HS");
    struct Fall {
        const char* rel;
        QString kuerzel;
    };
    const Fall faelle[] = {{"RK", "D  RelM  "}, {"EV", "D  RelM  "}, {"Eth", "D  EthM  "}, {"-", "D  RelEthM  "}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.rel);
        schueler("M", 7, "J", "R07");
        setze(SchuelerSatz::RELIGION_ETHIK, f.rel);
        teil(3, QStringLiteral("1234").leftJustified(30, '.'));
        const Liste l = liste();
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.kuerzel, f.kuerzel);
        EXPECT_EQ(l.anzahl * 3, l.kuerzel.size());
        EXPECT_EQ(l.belegt, 4);
        EXPECT_EQ(l.flags[1], 0);
        EXPECT_EQ(l.flags[4], 0);
    }
    // The boxes get the grades of their own faecherListe.
    schueler("M", 7, "J", "R07");
    setze(SchuelerSatz::RELIGION_ETHIK, "Eth");
    teil(3, QStringLiteral("1234").leftJustified(30, '.'));
    g.MaskenWerte[6] = "unberührt";
    const Liste l = liste();
    EXPECT_EQ(noten(3, 6), QStringList({"1", "3", "4", "unberührt"}));
    EXPECT_EQ(l.flags[2], 1);
    EXPECT_EQ(l.flags[3], 0);
}

TEST_F(FaecherListeTest, GymnasiumElectivesAndLanguages)
{
    tabelle("G10", {"D", "E*", "F*", "L*", "Ku*", "Mu*", "M", "Sp"});
    laden();
    schueler("W", 10, "J", "G10");
    setze(SchuelerSatz::WAHLPFLICHTF1, "Ku");
    setze(SchuelerSatz::FREMDSPRACHE1, "L");
    setze(SchuelerSatz::FREMDSPRACHE2, "F");
    setze(SchuelerSatz::FREMDSPRACHE4, "E"); // a fourth language does not count
    Liste l = liste();
    EXPECT_EQ(l.kuerzel, "D  F  L  Ku M  Sp ");
    // English as language 2, given up: no box; as language 3: a box.
    schueler("W", 10, "J", "G10");
    setze(SchuelerSatz::FREMDSPRACHE2, "E");
    teil(28, "1");
    l = liste();
    EXPECT_EQ(l.kuerzel, "D  M  Sp ");
    schueler("W", 10, "J", "G10");
    setze(SchuelerSatz::FREMDSPRACHE3, "E");
    setze(SchuelerSatz::WAHLPFLICHTF1, "Mu");
    l = liste();
    EXPECT_EQ(l.kuerzel, "D  E  Mu M  Sp ");
    // Art in grades 7 and 8 and in EG2 grade 11 as well; not in grade 9.
    for (int stufe : {7, 9, 11}) {
        schueler("W", stufe, "J", "G10");
        setze(SchuelerSatz::WAHLPFLICHTF1, "Ku");
        setze(SchuelerSatz::AUSBILDUNGSR, "EG2");
        l = liste();
        EXPECT_EQ(l.kuerzel, stufe == 9 ? "D  M  Sp " : "D  Ku M  Sp ") << stufe;
    }
}

// Slots from the form's subject-line count minus one onwards go to the compulsory-elective
// groups with the grade of the group they enter; a fourth such slot keeps its box.
TEST_F(FaecherListeTest, GymnasiumTrailingLines)
{
    tabelle("G08", {"D", "M", "Bio", "Ch", "Ph", "Inf"});
    laden();
    schueler("M", 8, "J", "G08");
    teil(4, QStringLiteral("   1   2   3   4"));
    Liste l = liste(4); // t = 3: faecherListe 3 to 6 qualify
    EXPECT_EQ(l.kuerzel, "D  M  Inf");
    EXPECT_EQ(g.ZeugnisTeile[4], "Bio1Ch 2Ph 3   4");
    EXPECT_EQ(l.flags[3], 1);
    EXPECT_EQ(l.flags[6], 0);
    EXPECT_EQ(l.belegt, 6);

    // Grades still in the slots move with their subjects; a slot emptied by an earlier move
    // ("-") or without a grade (".") leaves the group's grade.
    g.ZeugnisTeile[4] = QStringLiteral("   1   2   3   4");
    teil(3, QStringLiteral("1256-."));
    liste(4);
    EXPECT_EQ(g.ZeugnisTeile[4], "Bio5Ch 6Ph 3   4");
    g.ZeugnisTeile[4] = QStringLiteral("   1   2   3   4");
    teil(3, QStringLiteral("12-6.."));
    liste(4);
    EXPECT_EQ(g.ZeugnisTeile[4], "Bio1Ch 6Ph 3   4");
}

TEST_F(FaecherListeTest, RealschuleLastSlots)
{
    QStringList faecherListe;
    for (int k = 1; k <= 27; ++k)
        faecherListe << QStringLiteral("S%1").arg(k, 2, 10, QLatin1Char('0'));
    faecherListe << "Fr*" << "Ku*" << "Wi";
    tabelle("R09", faecherListe);
    laden();
    schulart("RS");
    schueler("M", 9, "J", "R09");
    setze(SchuelerSatz::WAHLPFLICHTF1, "Fr");
    setze(SchuelerSatz::WAHLPFLICHTF2, "Wi");
    teil(3, QString(27, '3') + "12x");
    teil(4, QString(16, ' '));
    const Liste l = liste();
    EXPECT_EQ(l.anzahl, 27);
    EXPECT_EQ(l.kuerzel.size(), 81);
    EXPECT_FALSE(l.kuerzel.contains("Fr"));
    EXPECT_EQ(g.ZeugnisTeile[4], "Fr 1Wi x        ");
    EXPECT_EQ(l.flags[28], 1);
    EXPECT_EQ(l.flags[29], 1);
    EXPECT_EQ(l.flags[30], 1);
}

TEST_F(FaecherListeTest, SubjectsMissingFromTheTable)
{
    tabelle("G07", {"D", "E*", "M"});
    tabelle("V07", {"D", "M"});
    laden();
    // Another school type: the first free group among 1-3 keeps its grade.
    schueler("M", 7, "J", "G07");
    setze(SchuelerSatz::FREMDSPRACHE1, "E");
    setze(SchuelerSatz::FREMDSPRACHE3, "It");
    setze(SchuelerSatz::WAHLPFLICHTF1, "Ku");
    teil(4, QStringLiteral("Sp 5   2        "));
    liste();
    EXPECT_EQ(g.ZeugnisTeile[4], QStringLiteral("Sp 5") + "It 2" + "Ku  " + "    ");
    // Already in a group: not entered again. Groups 1-3 taken: nothing more.
    schueler("M", 7, "J", "G07");
    setze(SchuelerSatz::FREMDSPRACHE2, "It");
    setze(SchuelerSatz::FREMDSPRACHE3, "Ru");
    teil(4, QStringLiteral("It 1Xx 2Yy 3    "));
    liste();
    EXPECT_EQ(g.ZeugnisTeile[4], "It 1Xx 2Yy 3    ");
    // Primary school: language k and compulsory elective k share group k.
    schulart("VS");
    schueler("M", 7, "J", "V07");
    setze(SchuelerSatz::FREMDSPRACHE2, "E");
    setze(SchuelerSatz::WAHLPFLICHTF3, "Ku");
    teil(4, QStringLiteral("   1   2   3   4"));
    liste();
    EXPECT_EQ(g.ZeugnisTeile[4], "   1E  2Ku 3   4");
    // Language 4 goes into the fourth row, whose last two bytes are the flags: the row takes its
    // first letter, the flags keep "1" and "0", the course field holds the code whole.
    schueler("M", 7, "J", "V07");
    setze(SchuelerSatz::FREMDSPRACHE4, "Ita");
    setze(SchuelerSatz::WAHLPFLICHTF4, "WTG");
    teil(4, QStringLiteral("   1   2   3W104"));
    liste();
    EXPECT_EQ(g.ZeugnisTeile[4], "   1   2   3I104");
    EXPECT_EQ(g.AktSchueler.text(SchuelerSatz::WAHLPFLICHTF4), "Ita");
}

TEST_F(FaecherListeTest, MissingTableChosenFromKeyList)
{
    tabelle("000", {"D"});
    tabelle("G07", {"D", "M"});
    laden();
    MaskenFeld feld;
    feld.SchlKat = 100;
    feld.MaxLaenge = 3;
    g.MaskenFelder = {feld};
    QString angeboten;
    g.SchlboxZeigen = [&](VlGlobal&, QString& wert) {
        angeboten = wert;
        wert = "G07";
        return qint16(0);
    };
    schueler("M", 7, "J", "XYZ");
    Liste l = liste();
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(angeboten, "XYZ");
    EXPECT_EQ(g.ZeugnisTeile[2], "G07");
    EXPECT_EQ(g.MaskenWerte[1], "G07");
    EXPECT_EQ(l.kuerzel, "D  M  ");
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, QString::fromUtf8("Schüler hat keinen Fächerspiegel!"));
    EXPECT_EQ(dialoge->lastMessage().title, "Zeugnis");

    // Cancelling the list: false, the window closes; the program goes on.
    g.SchlboxZeigen = [](VlGlobal&, QString&) { return qint16(1); };
    schueler("M", 7, "J", "XYZ");
    l = liste();
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(g.ZeugnisTeile[2], "XYZ");
}

TEST_F(FaecherListeTest, NotenTeileAndNotenFeld)
{
    laden();
    schueler("M", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "Cho");
    setze(SchuelerSatz::WAHLFACH3, "In");
    teil(4, QStringLiteral("ESP2Fs 3G+S1Sps4"));
    teil(5, QStringLiteral("12"));
    NotenTeile(g, 32, "J");
    EXPECT_EQ(noten(33, 40), QStringList({"ESP", "2", "Fs ", "3", "G+S", "1", "Sps", "4"}));
    EXPECT_EQ(noten(41, 48), QStringList({"Cho", "1", "   ", "2", "In ", " ", "   ", " "}));
    EXPECT_EQ(g.ZeugnisTeile[5], "12  ");
    teil(5, QStringLiteral("123456"));
    NotenTeile(g, 32, "J");
    EXPECT_EQ(g.ZeugnisTeile[5], "1234");

    teil(7, " ");
    NotenFeld(g, 51);
    EXPECT_EQ(g.MaskenWerte[51], "0");
    EXPECT_EQ(g.ZeugnisTeile[7], "0");
    teil(7, "V");
    NotenFeld(g, 51);
    EXPECT_EQ(g.MaskenWerte[51], "V");
}
