// Grade look-ups and grade texts, the standard sentences, the form code and the duplicate mark.
#include "records/dienste/LadeDaten.h"
#include "reporttext/Formular.h"
#include "reporttext/Noten.h"
#include "reporttext/Zeugnissaetze.h"
#include "ZeugnisFixture.h"

using namespace velto;
using velto::testing::ZeugnisFixture;

namespace {

// Sentence openings for a pupil of gender "M" or "W"; the expected sentences below start with one
// of them, trailing blank included, and with neither for any other gender character.
const QString DerSchueler = QString::fromUtf8("Der Schüler ");
const QString DieSchuelerin = QString::fromUtf8("Die Schülerin ");

} // namespace

// Each code is checked in two forms: the digit column is expected for the interim kinds Z and U
// and for J with the flag set, the word column for J, A, E and B without it; "8" is the one code
// whose two forms differ in more than spelling.
TEST(NotenText, Table)
{
    // The word table is fetched once and handed to every call, so the texts depend only on code,
    // report kind and flag.
    const auto& w = NotenWorteTexte();
    struct Fall {
        QString code;
        QString ziffer; // interim report, or the digit flag
        QString wort;   // annual report without the flag
    };
    // Twelve dashes: the word-form placeholder for codes that stand for no grade, where the digit
    // form shows three.
    const QString zwoelf(12, QLatin1Char('-'));
    const Fall faelle[] = {
        {"1", "1", "sehr gut"},
        {"2", "2", "gut"},
        {"3", "3", "befriedigend"},
        {"4", "4", "ausreichend"},
        {"5", "5", "mangelhaft"},
        {"6", "6", QString::fromUtf8("ungenügend")},
        {"-", "---", zwoelf},
        {"0", "---", zwoelf},
        {" ", "---", zwoelf},
        {"x", "---", zwoelf},
        {"9", "---", zwoelf},
        {"", "---", zwoelf},
        {".", "", ""},
        {"?", "", ""},
        {"7", "", ""},
        {"8", "", "*)keine Note"},
        {"k", "*) keine Note", "*) keine Note"},
        {"K", "*) keine Note", "*) keine Note"},
        {"i", "i.L.", "i.L."},
        {"I", "i.L.", "i.L."},
        {"2x", "2", "gut"}, // only the index rule looks at the first character alone
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.code.toStdString());
        EXPECT_EQ(NotenTextAus(w, f.code, "Z", false), f.ziffer);
        EXPECT_EQ(NotenTextAus(w, f.code, "U", false), f.ziffer);
        EXPECT_EQ(NotenTextAus(w, f.code, "J", true), f.ziffer);
        for (const char* art : {"J", "A", "E", "B"})
            EXPECT_EQ(NotenTextAus(w, f.code, art, false), f.wort);
    }
}

// A fallback table "000" holding only D, a grade-9 table of 21 subjects, and four extra subjects
// of which Informatik, Chor and Astronomie carry the special mark "N" and Theater does not.
class NotenTest : public ZeugnisFixture {
protected:
    void SetUp() override
    {
        ZeugnisFixture::SetUp();
        b.faecherspiegel("000", "Wortgutachten", {"D"});
        QStringList faecherListe{"D", "E", "F", "M", "Ph", "Ch", "B", "G", "Geo", "Sk", "Ku", "Mu", "Sp", "Rel", "Eth",
                          "L", "Gr", "It", "Ru", "Inf", "Sw"};
        b.faecherspiegel("G09", "Gymnasium 9", faecherListe);
        b.fach("010", "Inf", "Informatik").setText(FachSatz::F_BESONDERHEIT, "N");
        b.fach("020", "Chr", "Chor").setText(FachSatz::F_BESONDERHEIT, "N");
        b.fach("030", "Ast", "Astronomie").setText(FachSatz::F_BESONDERHEIT, "N");
        b.fach("040", "Thr", "Theater");
        laden();
        // Grade characters go one per table slot in subject order, padded with '.' to 30 slots.
        schueler("M", 9, "J", "G09");
        //            D E F M PhChB G GeoSkKuMuSpReEtL GrItRuInfSw
        teil(3, QStringLiteral("3526k-1111222233334444").leftJustified(30, QLatin1Char('.')));
    }
};

// Only grades 1 to 4 come back; 5, 6, "k" and "-" yield an empty text, as does a code that is not
// in the table, and none of these raises a message.
TEST_F(NotenTest, FachNote)
{
    EXPECT_EQ(FachNote(g, "D"), "3");
    EXPECT_EQ(FachNote(g, "E"), "");  // 5
    EXPECT_EQ(FachNote(g, "F"), "2");
    EXPECT_EQ(FachNote(g, "M"), "");  // 6
    EXPECT_EQ(FachNote(g, "Ph"), ""); // k
    EXPECT_EQ(FachNote(g, "Ch"), ""); // -
    EXPECT_EQ(FachNote(g, "B"), "1");
    EXPECT_EQ(FachNote(g, "Inf"), "4"); // slot 20
    EXPECT_EQ(FachNote(g, "Sw"), "");   // slot 21 is never looked at
    EXPECT_EQ(FachNote(g, "Xx"), "");
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// Report part 4 holds groups of four characters, a three-character code and its grade; unlike
// FachNote, "k" is returned as it stands.
TEST_F(NotenTest, WpflNote)
{
    teil(4, QStringLiteral("ESP2Sps3It kG+S1"));
    EXPECT_EQ(WpflNote(g, "ESP"), "2");
    EXPECT_EQ(WpflNote(g, "Sps"), "3");
    EXPECT_EQ(WpflNote(g, "It"), "k");
    EXPECT_EQ(WpflNote(g, "G+S"), ""); // group 4 is never looked at
    EXPECT_EQ(WpflNote(g, "Xx"), "");
}

// A table missing from the file: the message, the look-up through "000", and the pupil's
// stored code left as it is.
TEST_F(NotenTest, MissingSubjectTableUsesFallbackOnly)
{
    // A table code not in the data; the pupil's part 2 is expected to keep it after the look-up
    // falls back.
    teil(2, "XYZ");
    EXPECT_EQ(FachNote(g, "D"), "3"); // slot 1 of "000" is D as well
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text, QString::fromUtf8("Schüler hat keinen Fächerspiegel!"));
    EXPECT_EQ(dialoge->lastMessage().title, "Zeugnis");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Warning);
    EXPECT_EQ(g.ZeugnisTeile[2], "XYZ");
    EXPECT_EQ(FachNote(g, "E"), "");
    EXPECT_EQ(WpflNote(g, "E"), "");
    // Two more look-ups, two more warnings: the missing table is reported again by each of
    // FachNote and WpflNote.
    EXPECT_EQ(dialoge->messages().size(), 3); // once per call
}

// As many marked electives as the card has lines for them, two at most; the others keep their
// grade for the remark lines.
TEST_F(NotenTest, PruefeFachTakesTheMarkedElectivesTheCardHasLinesFor)
{
    // Theater lacks the mark "N", so only the electives in slots 2 to 4 can be taken; slot 4
    // (Astronomie) stays untaken even when three lines are allowed.
    setze(SchuelerSatz::WAHLFACH1, "Thr");
    setze(SchuelerSatz::WAHLFACH2, "Inf");
    setze(SchuelerSatz::WAHLFACH3, "Chr");
    setze(SchuelerSatz::WAHLFACH4, "Ast");
    struct Fall {
        int zeilen;
        const char *codes, *noten, *wf;
    };
    for (const Fall& f : {Fall{-1, "", "", "1234"}, Fall{0, "", "", "1234"}, Fall{1, "Inf", "2", "1934"},
                          Fall{2, "InfChr", "23", "1994"}, Fall{3, "InfChr", "23", "1994"}}) {
        SCOPED_TRACE(f.zeilen);
        // One digit per elective slot; each elective taken onto the card turns its digit into '9',
        // e.g. two lines give "1994" with codes "InfChr" and grades "23" concatenated.
        QString codes, noten, wf = "1234";
        PruefeFach(g, codes, noten, wf, f.zeilen);
        EXPECT_EQ(codes, f.codes);
        EXPECT_EQ(noten, f.noten);
        EXPECT_EQ(wf, f.wf);
    }
    EXPECT_TRUE(dialoge->messages().isEmpty());
}

// An elective code absent from the subject file raises a critical message, keeps its digit in wf,
// and does not stop the next elective from being taken.
TEST_F(NotenTest, PruefeFachReportsMissingElective)
{
    setze(SchuelerSatz::WAHLFACH1, "Xy");
    setze(SchuelerSatz::WAHLFACH2, "Inf");
    QString codes, noten, wf = "12";
    PruefeFach(g, codes, noten, wf, 2);
    EXPECT_EQ(codes, "Inf");
    EXPECT_EQ(noten, "2");
    EXPECT_EQ(wf, "19");
    ASSERT_EQ(dialoge->messages().size(), 1);
    // The code is padded to three characters inside the message, hence the double blank after
    // "Xy".
    EXPECT_EQ(dialoge->lastMessage().text,
              QString::fromUtf8("Das Fach Xy  befindet sich nicht in der Fächerdatei!\r\nLöschen Sie dieses Fach!"));
    EXPECT_EQ(dialoge->lastMessage().title, "Externes Zeugnisprogramm");
    EXPECT_EQ(dialoge->lastMessage().icon, MsgIcon::Critical);
}

// DritteSprache names the third language only while its grade is below 5; the grade is read from
// the table slot, or from part 4 when the code is not a table subject.
TEST_F(NotenTest, LanguageNames)
{
    // Third language "F" graded 2 in its slot.
    setze(SchuelerSatz::FREMDSPRACHE3, "F");
    EXPECT_EQ(DritteSprache(g), QString::fromUtf8("Französisch"));
    // The third slot now holds F's grade 5, so no name is given.
    teil(3, QStringLiteral("3555").leftJustified(30, QLatin1Char('.')));
    EXPECT_EQ(DritteSprache(g), "");
    // Only the third language counts.
    setze(SchuelerSatz::FREMDSPRACHE1, "E");
    setze(SchuelerSatz::FREMDSPRACHE3, "");
    teil(3, QStringLiteral("3111").leftJustified(30, QLatin1Char('.')));
    EXPECT_EQ(DritteSprache(g), "");
    // "Sp" through the compulsory-elective groups.
    setze(SchuelerSatz::FREMDSPRACHE3, "Sp");
    teil(4, QStringLiteral("Sp 4            "));
    EXPECT_EQ(DritteSprache(g), "Spanisch");
    teil(4, QStringLiteral("Sp 5            "));
    EXPECT_EQ(DritteSprache(g), "");

    // WpflSprache(g, k) takes the code of language k and its grade from part 4; "k" suppresses the
    // name just as grade 5 does.
    setze(SchuelerSatz::FREMDSPRACHE4, "Sps");
    teil(4, QStringLiteral("ESP1Sps3        "));
    EXPECT_EQ(WpflSprache(g, 4), "Spanisch");
    teil(4, QStringLiteral("ESP1Spsk        "));
    EXPECT_EQ(WpflSprache(g, 4), "");
    setze(SchuelerSatz::FREMDSPRACHE2, "ESP");
    EXPECT_EQ(WpflSprache(g, 2), "Englisch");
    EXPECT_EQ(WpflSprache(g, 1), ""); // "E" is no code of this list
    // Language numbers outside 1 to 4 give an empty text.
    EXPECT_EQ(WpflSprache(g, 0), "");
    EXPECT_EQ(WpflSprache(g, 5), "");
}

// --- Sentences ---

class SaetzeTest : public ZeugnisFixture {
protected:
    // No extra tables here; tests that add fixed texts call laden() again so the added record is
    // read.
    void SetUp() override
    {
        ZeugnisFixture::SetUp();
        laden();
    }
};

// Part 7 holds the sport key: "V" exempt, "T" partly exempt, any other character no sentence;
// interim and annual reports give the same sentence.
TEST_F(SaetzeTest, SportBefreit)
{
    struct Fall {
        const char* geschlecht;
        const char* schluessel;
        QString satz;
    };
    const Fall faelle[] = {
        {"M", "V", DerSchueler + "war vom Unterricht im Fach Sport befreit."},
        {"W", "T", DieSchuelerin + "war vom Unterricht im Fach Sport teilweise befreit."},
        {" ", "V", "war vom Unterricht im Fach Sport befreit."},
        {"X", "T", "war vom Unterricht im Fach Sport teilweise befreit."},
        {"M", "0", ""},
        {"M", "-", ""},
        {"M", " ", ""},
        {"M", "Q", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.geschlecht) + f.schluessel);
        for (const char* art : {"Z", "J"}) {
            schueler(f.geschlecht, 7, art);
            teil(7, f.schluessel);
            // Starts non-empty so the test shows the out-parameter is overwritten, with an empty
            // text as well.
            QString ergebnis = "alt";
            EXPECT_EQ(SportBefreit(g, ergebnis), f.satz);
            EXPECT_EQ(ergebnis, f.satz);
        }
    }
}

// Part 6 holds the target key, part 13 starts as "3  " and its first character turning to "-"
// marks which cases change it.
TEST_F(SaetzeTest, Vorrueckung)
{
    struct Fall {
        const char* geschlecht;
        const char* art;
        int stufe;
        const char* ziel;
        QString satz;
        QString zArt; // report part 13 afterwards; it starts as "3  "
    };
    const QString gefaehrdet = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist gefährdet.");
    const QString sehr = QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist sehr gefährdet.");
    const QString absinken = QString::fromUtf8("Bei weiterem Absinken der Leistungen ist das Vorrücken gefährdet.");
    const QString ausgleich = QString::fromUtf8("Im nächsten Schuljahr kann Notenausgleich nicht mehr zugebilligt werden.");
    const QString erlaubnis = QString::fromUtf8("erhält die vorläufige Erlaubnis zum Besuch der Jahrgangsstufe ");
    // Only "Z" counts as interim here: "U" with "N" gets the annual sentence, and "S", "G" and "B"
    // give warnings only below grade 9.
    const Fall faelle[] = {
        // Interim reports: warnings below grade 9, no subject phrase.
        {"M", "Z", 5, "S", gefaehrdet, "3  "},
        {"W", "Z", 8, "G", sehr, "3  "},
        {" ", "Z", 1, "B", absinken, "3  "},
        {"M", "Z", 9, "S", "", "3  "},
        {"M", "Z", 5, "P", "", "3  "},
        {"M", "Z", 5, "N", "", "3  "},
        {"M", "Z", 5, "-", "", "3  "},
        {"M", "Z", 5, " ", "", "3  "},
        // Every other report kind.
        {"M", "J", 5, "G", "", "3  "},
        {"W", "J", 7, "P", DieSchuelerin + erlaubnis + "8.", "-  "},
        {"M", "A", 10, "P", DerSchueler + erlaubnis + "11.", "-  "},
        {" ", "E", 7, "P", erlaubnis + "8.", "-  "},
        {"M", "J", 7, "N", DerSchueler + QString::fromUtf8("darf nicht vorrücken. "), "3  "},
        {"W", "U", 4, "N", DieSchuelerin + QString::fromUtf8("darf nicht vorrücken. "), "3  "},
        {" ", "J", 7, "N", QString::fromUtf8("darf nicht vorrücken. "), "3  "},
        {"M", "J", 7, "A", ausgleich, "-  "},
        {"W", "B", 7, "-", "", "-  "},
        {"M", "J", 7, "X", "", "3  "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(f.geschlecht, f.art).arg(f.stufe).arg(f.ziel).toStdString());
        schueler(f.geschlecht, f.stufe, f.art);
        teil(6, f.ziel);
        teil(13, "3  ");
        QString ergebnis = "alt";
        EXPECT_EQ(Vorrueckung(g, ergebnis), f.satz);
        EXPECT_EQ(ergebnis, f.satz);
        EXPECT_EQ(g.ZeugnisTeile[13], f.zArt);
    }
}

// A fixed text under "AL"/"VGS" replaces the built-in warning for "S" with its trailing blanks
// removed and no gender prefix.
TEST_F(SaetzeTest, VorrueckungFixedTextOverride)
{
    b.festerText("AL", "VGS", "Eigene Warnung der Schule.     ");
    laden();
    for (const char* geschlecht : {"M", "W", " "}) {
        schueler(geschlecht, 6, "Z");
        teil(6, "S");
        QString e;
        EXPECT_EQ(Vorrueckung(g, e), "Eigene Warnung der Schule.");
    }
    // The fixed text was registered only for "S", so "G" keeps the built-in sentence.
    teil(6, "G"); // no fixed text for G: the built-in one
    QString e;
    EXPECT_EQ(Vorrueckung(g, e), QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist sehr gefährdet."));
}

// --- Form code and duplicate mark ---

TEST_F(SaetzeTest, ZFormName)
{
    // The code is the pupil's form field with blanks trimmed, or for school type BS an empty field
    // gives "BS_" plus the report kind; GY with no form gives an empty code. The three flags are
    // recorded per case.
    struct Fall {
        const char* schulart;
        int stufe;
        const char* art;
        const char* formular;
        QString code;
        bool f1, f2, f3;
    };
    const Fall faelle[] = {
        {"BS", 11, "A", "VS_U4", "BS_A", false, false, false},
        {"BS", 2, "Z", "", "BS_Z", false, false, false},
        {"VS", 4, "U", "VS_U4", "VS_U4", false, false, true},
        {"VS", 3, "J", "VSJ3", "VSJ3", false, true, false},
        {"VS", 4, "Z", "VSZ4", "VSZ4", false, true, false},
        {"VS", 7, "J", "VSNJ5", "VSNJ5", false, false, true},
        {"VS", 2, "J", "  VSJ2  ", "VSJ2", true, false, false},
        {"VS", 0, "J", "X", "X", false, false, false},
        {"SVS", 8, "J", "SVJG", "SVJG", true, false, true},
        {"GY", 5, "J", "", "", false, false, false},
        {"RS", 7, "J", "RS_J_", "RS_J_", false, false, false},
        {"RS", 7, "Z", "SVZG", "SVZG", true, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(f.schulart).arg(f.stufe).arg(f.art).toStdString());
        schulart(f.schulart);
        schueler("M", f.stufe, f.art);
        setze(SchuelerSatz::FORMULAR, f.formular);
        QString code = "alt";
        FormFlags flags;
        ZFormName(g, code, flags);
        EXPECT_EQ(code, f.code);
        EXPECT_EQ(flags.erstes, f.f1);
        EXPECT_EQ(flags.zweites, f.f2);
        EXPECT_EQ(flags.drittes, f.f3);
    }
    // Flags set before the call stay set.
    schulart("GY");
    // The call only sets flags and never clears one already true.
    FormFlags flags{true, true, true};
    QString code;
    ZFormName(g, code, flags);
    EXPECT_TRUE(flags.erstes && flags.zweites && flags.drittes);
}

// Without a fixed text the built-in mark is used; a "DUP" fixed text replaces it, its run of
// trailing blanks reduced to the single blank expected here.
TEST_F(SaetzeTest, Zweitschrift)
{
    EXPECT_EQ(Zweitschrift(g), "*** Zweitschrift ***");
    b.festerText("AL", "DUP", "- Zweitschrift -      ");
    laden();
    EXPECT_EQ(Zweitschrift(g), "- Zweitschrift - ");
}
