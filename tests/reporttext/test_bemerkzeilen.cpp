// The standard sentences of the remark block.
#include "reporttext/BemerkZeilen.h"
#include "ZeugnisFixture.h"

using namespace velto;
using velto::testing::ZeugnisFixture;

namespace {

// Expected prefix for a pupil of sex "M"; "W" gives "Die Schülerin " and any other character gives
// no prefix. The trailing blank lets the sentence follow with no separator.
const QString DerSchueler = QString::fromUtf8("Der Schüler ");
// In BemerkZeilen's output, each language-level line but the last ends with this LF. BemerkText
// later drops it.
const QString LF = QStringLiteral("\n");

// Builds the subject catalogue every test shares. Each elective's kind, peculiarity and name lines
// choose which phrase its course sentence uses.
class BemerkZeilenTest : public ZeugnisFixture {
protected:
    void SetUp() override
    {
        ZeugnisFixture::SetUp();
        // A one-subject table, so the catalogue holds more than the table the language tests use.
        b.faecherspiegel("000", "Wortgutachten", {"D"});
        // The grade string in report part 3 is read column by column in this subject order. The
        // comment "D E F L GrM" above the LanguageLevels strings shows the alignment.
        b.faecherspiegel("G10", "Gymnasium 10", {"D", "E", "F", "L", "Gr", "M"});
        FachSatz& chor = b.fach("010", "Cho", "Chor");
        // Kind "G" reads as "an der Arbeitsgemeinschaft in Chor".
        chor.setText(FachSatz::F_WAHLFACHART, "G");
        FachSatz& mathe = b.fach("020", "MPk", "Mathematik");
        // Kind "P" reads as "am Pluskurs in Mathematik" unless a fixed text replaces it, as in
        // CourseTextsFromFiles.
        mathe.setText(FachSatz::F_WAHLFACHART, "P");
        FachSatz& theater = b.fach("030", "Thr", "Theater");
        theater.setText(FachSatz::F_WAHLFACHART, "A");
        // The second name line is appended on an annual report, giving "Theater und Spiel". Kind
        // "A" reads like "G".
        theater.setText(FachSatz::F_JZ_ZEILE2, "und Spiel");
        FachSatz& inf = b.fach("040", "Inf", "Informatik");
        // Peculiarity "N" turns the course into an elective-lesson sentence with a grade instead
        // of a course sentence.
        inf.setText(FachSatz::F_BESONDERHEIT, "N");
        // On an interim report this name line replaces the subject name, giving "Informatik
        // (Halbjahr)".
        inf.setText(FachSatz::F_ZZ_ZEILE1, "Informatik (Halbjahr)");
        FachSatz& foerder = b.fach("050", "Foe", "Deutsch");
        foerder.setText(FachSatz::F_WAHLFACHART, "F");
        // Kind "F" with peculiarity "A" keeps "an " of the phrase but drops "in ", so the sentence
        // reads "hat an Deutsch teilgenommen".
        foerder.setText(FachSatz::F_BESONDERHEIT, "A");
    }

    // Holds what one BemerkZeilen call leaves behind: the count of written lines, all 21 lines and
    // the grade string as the call rewrote it.
    struct Ergebnis {
        int anzahl = 0;
        QStringList zeilen;
        QString wf;
    };
    // The grade string holds one character per elective slot. For example, "21  " gives Chor "mit
    // gutem Erfolg" and Mathematik "mit sehr gutem Erfolg". The four blanks mean no grades.
    Ergebnis zeilen(bool kurse, bool vermerke, QString wf = QStringLiteral("    "))
    {
        Ergebnis e;
        // Every line is pre-filled with a marker, so a test can see that lines past the count were
        // not written.
        for (int i = 0; i < 21; ++i)
            e.zeilen << QStringLiteral("unberührt");
        e.zeilen[0] = QString();
        // The grade string is passed by reference and may be changed, for example an elective
        // lesson's grade character is blanked. It is copied into the result so tests can check
        // that change.
        BemerkZeilen(g, wf, e.zeilen, e.anzahl, kurse, vermerke);
        e.wf = wf;
        return e;
    }
    static QStringList belegt(const Ergebnis& e) { return e.zeilen.mid(1, e.anzahl); }
};

} // namespace

// With both flags false, neither the chosen course nor the sport entry in part 7 yields a line,
// and BemerkText returns an empty string.
TEST_F(BemerkZeilenTest, NothingWithoutFlags)
{
    laden();
    schueler("M", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "Cho");
    teil(7, "V");
    const Ergebnis e = zeilen(false, false, "2   ");
    EXPECT_EQ(e.anzahl, 0);
    EXPECT_EQ(e.zeilen[1], QString::fromUtf8("unberührt"));
    QString wf = "2   ";
    EXPECT_EQ(BemerkText(g, wf, false, false), "");
}

// Each course takes its own line. Two courses are joined with "und"; three are joined with a
// comma, then "und". Only the last line carries "teilgenommen."
TEST_F(BemerkZeilenTest, CourseSentence)
{
    laden();
    schueler("M", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "Cho");
    setze(SchuelerSatz::WAHLFACH2, "MPk");
    Ergebnis e = zeilen(true, false, "21  ");
    EXPECT_EQ(belegt(e), QStringList({DerSchueler + "hat an der Arbeitsgemeinschaft in Chor mit gutem Erfolg und ",
                                      "am Pluskurs in Mathematik mit sehr gutem Erfolg teilgenommen."}));
    EXPECT_EQ(e.zeilen[3], QString::fromUtf8("unberührt"));

    // Three courses; kind "A" reads as "G", a second name line, a blank level ends with the name.
    setze(SchuelerSatz::WAHLFACH3, "Thr");
    // The grade string has only three characters and the third is blank, so Theater gets no
    // success phrase.
    e = zeilen(true, false, "21 ");
    EXPECT_EQ(belegt(e), QStringList({DerSchueler + "hat an der Arbeitsgemeinschaft in Chor mit gutem Erfolg, ",
                                      "am Pluskurs in Mathematik mit sehr gutem Erfolg und ",
                                      "an der Arbeitsgemeinschaft in Theater und Spiel teilgenommen."}));

    // Neither "M" nor "W": no prefix. "Besonderheit" A keeps "an " of the phrase and drops "in ".
    schueler(" ", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "Foe");
    // "x" gives no success phrase, so the sentence ends right after the subject name.
    e = zeilen(true, false, "x   ");
    EXPECT_EQ(belegt(e), QStringList({"hat an Deutsch teilgenommen."}));
}

TEST_F(BemerkZeilenTest, CourseTextsFromFiles)
{
    // This fixed text replaces the Pluskurs phrase, and its trailing blanks do not reach the
    // sentence.
    b.festerText("AL", "AP", "im Pluskurs   ");
    // This key entry supplies the success phrase for grade "1", replacing "mit sehr gutem Erfolg".
    b.schluessel("021", "1", "mit ausgezeichnetem Erfolg");
    laden();
    schueler("W", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "MPk");
    const Ergebnis e = zeilen(true, false, "1   ");
    EXPECT_EQ(belegt(e),
              QStringList({QString::fromUtf8("Die Schülerin hat im Pluskurs in Mathematik mit ausgezeichnetem Erfolg teilgenommen.")}));
}

TEST_F(BemerkZeilenTest, ElectiveLessonWithGrade)
{
    laden();
    schueler("M", 7, "J");
    setze(SchuelerSatz::WAHLFACH2, "Inf");
    // Informatik is the second elective, so its grade is the second character of the grade string.
    Ergebnis e = zeilen(true, false, " 2  ");
    // On an annual report the grade is written as a word.
    EXPECT_EQ(belegt(e), QStringList({"Wahlunterricht Informatik : Note gut. "}));
    // After the call the grade character has been blanked.
    EXPECT_EQ(e.wf, "    ");
    schueler("M", 7, "Z");
    setze(SchuelerSatz::WAHLFACH2, "Inf");
    e = zeilen(true, false, " 2  ");
    // On an interim report the digit is printed with a blank on each side, and the subject takes
    // its interim name.
    EXPECT_EQ(belegt(e), QStringList({"Wahlunterricht Informatik (Halbjahr) : Note  2 . "}));
    // "9": shown elsewhere, left out.
    e = zeilen(true, false, " 9  ");
    // The interim pupil from the call above is still in place here.
    EXPECT_EQ(e.anzahl, 0);
}

// The sentence of an elective lesson by its grade character: a grade word (the digit form on
// an interim report), "i.L.", "keine Note"; a character that gives no grade gets no sentence
// (never "Note ---"), and its place becomes a blank all the same.
TEST_F(BemerkZeilenTest, ElectiveLessonSentenceByGradeCharacter)
{
    laden();
    struct Fall {
        const char* art;
        const char* zeichen;
        const char* satz; // "": no line
    };
    const Fall faelle[] = {
        {"J", "1", "Wahlunterricht Informatik : Note sehr gut. "},
        {"J", "6", "Wahlunterricht Informatik : Note ungenügend. "},
        {"Z", "6", "Wahlunterricht Informatik (Halbjahr) : Note  6 . "},
        {"J", "i", "Wahlunterricht Informatik : Note i.L. "},
        {"J", "k", "Wahlunterricht Informatik : keine Note. "},
        {"Z", "K", "Wahlunterricht Informatik (Halbjahr) : keine Note. "},
        {"J", "-", ""},
        {"Z", "-", ""},
        {"J", " ", ""},
        {"J", ".", ""},
        {"J", "0", ""},
        {"J", "7", ""},
        {"J", "8", ""},
    };
    // Each case sets up the pupil again, so no state carries over from the case before.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.art) + " [" + f.zeichen + "]");
        schueler("M", 7, f.art);
        setze(SchuelerSatz::WAHLFACH2, "Inf");
        // The grade character is placed in the second column, the column of the second elective.
        const Ergebnis e = zeilen(true, false, QStringLiteral(" %1  ").arg(QString::fromUtf8(f.zeichen)));
        // An empty expected sentence means the list must be empty: no line at all, not even a
        // blank one.
        EXPECT_EQ(belegt(e), *f.satz ? QStringList{QString::fromUtf8(f.satz)} : QStringList());
        // The grade character is blanked even in cases that give no sentence.
        EXPECT_EQ(e.wf, "    ");
    }
}

TEST_F(BemerkZeilenTest, MissingElectiveIsReportedAndSkipped)
{
    laden();
    schueler("M", 7, "J");
    setze(SchuelerSatz::WAHLFACH1, "Xy");
    setze(SchuelerSatz::WAHLFACH2, "Cho");
    const Ergebnis e = zeilen(true, false, "12  ");
    EXPECT_EQ(belegt(e), QStringList({DerSchueler + "hat an der Arbeitsgemeinschaft in Chor mit gutem Erfolg teilgenommen."}));
    // Exactly one message: the unknown subject is reported once and then skipped. Chor still gets
    // its sentence as the only course.
    ASSERT_EQ(dialoge->messages().size(), 1);
    EXPECT_EQ(dialoge->lastMessage().text,
              QString::fromUtf8("Das Fach Xy  befindet sich nicht in der Fächerdatei!\r\nLöschen Sie dieses Fach!"));
}

TEST_F(BemerkZeilenTest, PromotionAndLegalNotes)
{
    // This fixed text is used by the case with key "7" on an annual report. Its ".." becomes the
    // grade level, so level 7 gives "die Jahrgangsstufe 7 wiederholen".
    b.festerText("GY ", "AJ7", "darf nach eigener Regel die Jahrgangsstufe .. wiederholen.");
    laden();
    struct Fall {
        const char* schulart;
        const char* geschlecht;
        const char* art;
        int stufe;
        const char* ziel;
        const char* zArt;
        // The expected lines, then the value part 13 must hold after the call. The call may
        // rewrite that key.
        QStringList zeilen;
        QString zArtDanach;
    };
    // Worked example: goal "P" at level 7 appends 7 + 1 = 8, so the sentence ends in
    // "Jahrgangsstufe 8.".
    const QString erlaubnis = QString::fromUtf8("erhält die vorläufige Erlaubnis zum Besuch der Jahrgangsstufe ");
    const Fall faelle[] = {
        // Promotion permission: the legal note is dropped with it.
        {"GY", "M", "J", 7, "P", "3  ", {DerSchueler + erlaubnis + "8."}, "-  "},
        {"GY", "M", "J", 9, " ", "3  ",
         {DerSchueler + "darf nach Art. 53 Abs. 3 NorEUG die Jahrgangsstufe 9 des Gymnasiums nicht wiederholen."}, "3  "},
        {"GY", "M", "Z", 9, " ", "3", {}, "3"},
        {"GY", "W", "Z", 8, " ", "3",
         {QString::fromUtf8("Die Schülerin dürfte nach Art. 53 Abs. 3 NorEUG die Jahrgangsstufe 8 des Gymnasiums nicht wiederholen.")},
         "3"},
        {"RS", "M", "J", 10, " ", "4",
         {DerSchueler + QString::fromUtf8("darf nach Art. 54 Abs. 6 NorEUG die Abschlußprüfung der Realschule nicht wiederholen.")},
         "4"},
        {"HS", " ", "J", 7, " ", "5", {"darf nach Art. 55 Abs. 6 NorEUG die Jahrgangsstufe 7 "}, "5"},
        // A fixed text wins; its ".." gets the grade too.
        {"GY", "M", "J", 7, " ", "7", {DerSchueler + "darf nach eigener Regel die Jahrgangsstufe 7 wiederholen."}, "7"},
        // An unknown key without a fixed text gives no line, and no part of a sentence.
        {"GY", "M", "Z", 6, "S", "6",
         {QString::fromUtf8("Das Vorrücken in die nächsthöhere Jahrgangsstufe ist gefährdet.")}, "6"},
        {"RS", "M", "J", 7, " ", "x", {}, "x"},
        // Empty legal-note keys read as "-  ".
        {"GY", "M", "J", 7, " ", " ", {}, "-  "},
        {"GY", "M", "J", 7, " ", "", {}, "-  "},
        {"GY", "M", "J", 7, "-", "3  ", {}, "-  "},
        {"GY", "M", "J", 7, "A", "3", {QString::fromUtf8("Im nächsten Schuljahr kann Notenausgleich nicht mehr zugebilligt werden.")}, "-  "},
        // "N" gives no line here.
        {"GY", "M", "J", 7, "N", "-  ", {}, "-  "},
        {"GY", "M", "Z", 9, "S", "-  ", {}, "-  "},
    };
    for (const Fall& f : faelle) {
        // The trace names the school type, sex, report kind, level, goal and key, so a failing row
        // can be identified.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(f.schulart, f.geschlecht, f.art).arg(f.stufe).arg(f.ziel, f.zArt).toStdString());
        // The school type is set per case because RS and HS rows select other legal articles.
        schulart(f.schulart);
        schueler(f.geschlecht, f.stufe, f.art);
        teil(6, f.ziel);
        teil(13, f.zArt);
        // The default grade string of blanks leaves the course part out, so only promotion and
        // legal lines appear.
        const Ergebnis e = zeilen(true, true);
        EXPECT_EQ(belegt(e), f.zeilen);
        // Part 13 is checked after the call. For example, a promotion permission resets key "3  "
        // to "-  ", and an empty key also becomes "-  ".
        EXPECT_EQ(g.ZeugnisTeile[13], f.zArtDanach);
    }
}

TEST_F(BemerkZeilenTest, LanguageLevels)
{
    laden();
    schueler("M", 10, "J", "G10");
    //      D E F L GrM
    teil(3, QStringLiteral("321236").leftJustified(30, QLatin1Char('.')));
    setze(SchuelerSatz::FREMDSPRACHE1, "E");
    setze(SchuelerSatz::FREMDSPRACHE2, "F");
    // "V" in part 7 adds the full sport exemption line ahead of the language lines; "T" below
    // gives the partial one.
    teil(7, "V");
    const QString ueberschrift = QString::fromUtf8(
        "Dieses Zeugnis schließt Kompetenzen entsprechend dem Gemeinsamen Europäischen Referenzrahmen für Sprachen "
        "auf folgenden Niveaustufen ein:");
    Ergebnis e = zeilen(true, true);
    EXPECT_EQ(belegt(e), QStringList({DerSchueler + "war vom Unterricht im Fach Sport befreit." + LF,
                                      ueberschrift + LF + QString::fromUtf8("Englisch: Selbstständige Sprachverwendung (B1+)") + LF
                                          + QString::fromUtf8("Französisch: Selbstständige Sprachverwendung (B1+)")}));
    EXPECT_EQ(e.zeilen[0], "");

    // Grade 9, French ungraded; a third language with its A2+ line; Latin.
    schueler("M", 9, "J", "G10");
    // At grade 9, English's 2 gives B1 rather than B1+, and French's 5 gives no line.
    teil(3, QStringLiteral("325236").leftJustified(30, QLatin1Char('.')));
    setze(SchuelerSatz::FREMDSPRACHE1, "L");
    setze(SchuelerSatz::FREMDSPRACHE2, "E");
    setze(SchuelerSatz::FREMDSPRACHE3, "It");
    // A subject code padded to three characters, followed by a grade. Here "It " with 2 at grade 9
    // gives A2+, and below "Sps" with 3 at grade 10 gives A2.
    teil(4, QStringLiteral("It 2            "));
    e = zeilen(true, true);
    EXPECT_EQ(belegt(e), QStringList({ueberschrift + LF + QString::fromUtf8("Englisch: Selbstständige Sprachverwendung (B1)") + LF,
                                      "Italienisch: Elementare Sprachverwendung (A2+)" + LF,
                                      QString::fromUtf8("Dieses Zeugnis schließt das Kleine Latinum (gesicherte Kenntnisse in Latein) ein.")}));

    // Grade 10: third language B1, a given-up language A2, Latinum and Graecum.
    schueler("W", 10, "J", "G10");
    teil(3, QStringLiteral("332126").leftJustified(30, QLatin1Char('.')));
    setze(SchuelerSatz::FREMDSPRACHE1, "L");
    setze(SchuelerSatz::FREMDSPRACHE2, "Gr");
    setze(SchuelerSatz::FREMDSPRACHE3, "F");
    setze(SchuelerSatz::FREMDSPRACHE4, "Sps");
    teil(4, QStringLiteral("Sps3            "));
    // Together with grade 10, part 27 set to "1" yields the Latinum and Graecum lines instead of
    // the Kleines Latinum line.
    teil(27, "1");
    e = zeilen(true, true);
    EXPECT_EQ(belegt(e),
              QStringList({ueberschrift + LF + QString::fromUtf8("Französisch: Selbstständige Sprachverwendung (B1)") + LF,
                           "Spanisch: Elementare Sprachverwendung (A2)" + LF,
                           QString::fromUtf8("Dieses Zeugnis schließt das Latinum gemäß Vereinbarung der KMK vom 22.9.2005 ein.") + LF,
                           QString::fromUtf8("Dieses Zeugnis schließt das Graecum gemäß Vereinbarung der KMK vom 22.9.2005 ein.")}));

    // Not an annual report of a Gymnasium: no language lines.
    teil(1, "Z");
    e = zeilen(true, true);
    // Switching part 1 to an interim report leaves no lines at all.
    EXPECT_EQ(e.anzahl, 0);
}

// BemerkText joins the lines with a blank between them and drops the LF characters. The heading
// therefore runs straight into "Englisch:" with no blank.
TEST_F(BemerkZeilenTest, BemerkTextJoinsLines)
{
    laden();
    schueler("M", 10, "J", "G10");
    teil(3, QStringLiteral("321236").leftJustified(30, QLatin1Char('.')));
    setze(SchuelerSatz::FREMDSPRACHE1, "E");
    setze(SchuelerSatz::WAHLFACH1, "Cho");
    teil(7, "T");
    // The grade string must be a variable, because BemerkText takes it by reference like
    // BemerkZeilen.
    QString wf = "2   ";
    EXPECT_EQ(BemerkText(g, wf, true, true),
              DerSchueler + "hat an der Arbeitsgemeinschaft in Chor mit gutem Erfolg teilgenommen. " + DerSchueler
                  + "war vom Unterricht im Fach Sport teilweise befreit. "
                  + QString::fromUtf8("Dieses Zeugnis schließt Kompetenzen entsprechend dem Gemeinsamen Europäischen "
                                      "Referenzrahmen für Sprachen auf folgenden Niveaustufen ein:Englisch: "
                                      "Selbstständige Sprachverwendung (B1+)"));
}
