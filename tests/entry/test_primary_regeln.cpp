// The rules of the earlier cohort's primary-school windows (grades 3-4, transfer report,
// grade information): subject-table and report-kind changes, class-goal keys, the sentence put
// in front of the sentence field, default texts, the average and the recommendation.
#include "entry/primary/PrimaerRegeln.h"
#include "reporttext/ZeigeZeugnis.h"

#include <gtest/gtest.h>

using namespace velto;
using F = ZeugnisFenster;

// PrimaerFaecherspiegelPruefen reports Unveraendert for any identical old and new code, even one
// outside the list. Only a real change must land on one of the five listed codes, compared byte
// for byte. So "2RD" -> "2RD" passes, while "3RD" -> "1RD" and "3RD" -> "" are refused.
TEST(PrimaerFaecherspiegel, ListIsExactAndOnlyChangedCodesAreChecked)
{
    struct Fall {
        const char* alt;
        const char* neu;
        Wechselpruefung::Ergebnis erwartet;
    };
    const Fall faelle[] = {
        {"3RD", "3RZ", Wechselpruefung::Erlaubt},
        {"3RD", "000", Wechselpruefung::Erlaubt},
        {"4RD", "4RZ", Wechselpruefung::Erlaubt},
        {"3RD", "3rz", Wechselpruefung::Abgelehnt}, // compared exactly
        {"3RD", " 3RZ", Wechselpruefung::Abgelehnt},
        {"3RD", "1RD", Wechselpruefung::Abgelehnt},
        {"3RD", "", Wechselpruefung::Abgelehnt},
        {"3RD", "3RD", Wechselpruefung::Unveraendert},
        // A pupil stored with a code outside the list can leave the box unchanged.
        {"2RD", "2RD", Wechselpruefung::Unveraendert},
        {"2RD", "4RD", Wechselpruefung::Erlaubt},
    };
    for (const Fall& f : faelle) {
        const Wechselpruefung w = PrimaerFaecherspiegelPruefen(f.alt, f.neu);
        EXPECT_EQ(w.ergebnis, f.erwartet) << f.alt << " -> " << f.neu;
        // Only refusals are checked for their message and title; for Erlaubt and Unveraendert the
        // test does not look at them.
        if (w.ergebnis == Wechselpruefung::Abgelehnt) {
            EXPECT_EQ(w.meldung, "Nur Fächerspiegel 3RD oder 3RZ oder 4RD oder 4RZ oder 000 erlaubt!");
            EXPECT_EQ(w.titel, "Velto");
        }
    }
}

// Whether a kind change is allowed depends on the window, the old kind, the new kind and the
// grade. For example, "Z" -> "U" in ZeugnGJ3 is refused in grade 3 but allowed in grade 4.
TEST(PrimaerZeugnisart, KindChangeTables)
{
    struct Fall {
        F fenster;
        const char* alt;
        const char* neu;
        int stufe;
        bool erlaubt;
        // The list is compared literally, so its uneven spacing ("U, Z" beside "U,J") must stay as
        // it is. An empty list, as for kind "A", names no allowed target.
        const char* liste; // named in the refusal
    };
    const Fall faelle[] = {
        // grades 3-4
        {F::ZeugnGJ3, "J", "Z", 3, true, ""},
        {F::ZeugnGJ3, "J", "u", 4, true, ""},
        {F::ZeugnGJ3, "J", "U", 3, false, "U, Z"},
        {F::ZeugnGJ3, "Z", "J", 3, true, ""},
        {F::ZeugnGJ3, "Z", "U", 3, false, "U,J"},
        {F::ZeugnGJ3, "Z", "U", 4, true, ""},
        {F::ZeugnGJ3, "U", "Z", 4, true, ""},
        {F::ZeugnGJ3, "U", "A", 4, false, "Z, J"},
        {F::ZeugnGJ3, "A", "J", 4, false, ""},
        // transfer report
        {F::ZeugnGU4, "U", "J", 4, true, ""},
        {F::ZeugnGU4, "U", "Z", 4, true, ""},
        {F::ZeugnGU4, "U", "A", 4, false, "Z, J"},
        // grade information
        {F::Info_4, "Z", "J", 4, true, ""},
        {F::Info_4, "Z", "U", 4, true, ""},
        {F::Info_4, "Z", "E", 4, false, "U,J"},
        {F::Info_4, "Z", "", 4, false, "U,J"},
    };
    for (const Fall& f : faelle) {
        const Wechselpruefung w = PrimaerZeugnisartPruefen(f.fenster, f.alt, f.neu, f.stufe);
        EXPECT_EQ(w.ergebnis, f.erlaubt ? Wechselpruefung::Erlaubt : Wechselpruefung::Abgelehnt)
            << ZeugnisFensterName(f.fenster).toStdString() << " " << f.alt << " -> " << f.neu;
        if (!f.erlaubt) {
            EXPECT_EQ(w.titel, "Ändern der Zeugnisart");
            // The expected refusal puts the old kind at %1 and the list at %2, with a CR LF
            // between the two parts of the sentence.
            EXPECT_EQ(w.meldung, QStringLiteral("von Zeugnisart: %1 nur Änderung nach \r\n%2 erlaubt!")
                                     .arg(QString::fromUtf8(f.alt), QString::fromUtf8(f.liste)));
        }
    }
    // Info_4 treats "Z" -> "z" as no change, so that window compares kinds regardless of case. The
    // subject-table check compares exactly, by contrast.
    EXPECT_EQ(PrimaerZeugnisartPruefen(F::ZeugnGU4, "U", "U", 4).ergebnis, Wechselpruefung::Unveraendert);
    EXPECT_EQ(PrimaerZeugnisartPruefen(F::Info_4, "Z", "z", 4).ergebnis, Wechselpruefung::Unveraendert);

    // No transfer form exists below grade 4. Grades 4 and 5 get "VS_U4", and grade 6 gets a
    // different name.
    EXPECT_EQ(UebertrittsFormular(3), std::nullopt);
    EXPECT_EQ(UebertrittsFormular(4), "VS_U4");
    EXPECT_EQ(UebertrittsFormular(5), "VS_U4");
    EXPECT_EQ(UebertrittsFormular(6), "VS_U_");
}

TEST(PrimaerSchluessel, ClassGoalKeysAndSentenceRules)
{
    struct Fall {
        F fenster;
        const char* art;
        char taste;
        std::optional<QChar> erwartet;
    };
    // In ZeugnGJ3 the allowed key depends on the kind: "Z" takes g, "J" takes n, and "A" takes x.
    // An accepted key comes back in upper case, and std::nullopt means the keystroke is refused.
    const Fall faelle[] = {
        {F::ZeugnGJ3, "Z", 'g', QChar('G')}, {F::ZeugnGJ3, "Z", 'x', std::nullopt},
        {F::ZeugnGJ3, "Z", 'N', std::nullopt}, {F::ZeugnGJ3, "J", 'n', QChar('N')},
        {F::ZeugnGJ3, "J", 'B', std::nullopt}, {F::ZeugnGJ3, "A", 'x', QChar('X')},
        // the grade-4 windows take B, G, S and - whatever the kind
        {F::ZeugnGU4, "U", 'g', QChar('G')}, {F::ZeugnGU4, "U", 'N', std::nullopt},
        {F::ZeugnGU4, "U", 'x', std::nullopt}, {F::ZeugnGU4, "U", '-', QChar('-')},
        {F::Info_4, "Z", 's', QChar('S')}, {F::Info_4, "Z", 'N', std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(PrimaerKlassenzielZeichen(f.fenster, f.art, QChar(f.taste)), f.erwartet)
            << ZeugnisFensterName(f.fenster).toStdString() << " " << f.art << " " << f.taste;

    // KlassenzielSatz tells whether a sentence is put in front of the sentence field. It is true
    // for kind "Z" in ZeugnGJ3 and Info_4, and false for "J" and for the transfer report.
    EXPECT_TRUE(KlassenzielSatz(F::ZeugnGJ3, "Z"));
    EXPECT_FALSE(KlassenzielSatz(F::ZeugnGJ3, "J"));
    EXPECT_FALSE(KlassenzielSatz(F::ZeugnGU4, "U"));
    EXPECT_TRUE(KlassenzielSatz(F::Info_4, "Z"));
}

TEST(PrimaerSchluessel, SentenceInsertDecision)
{
    const QString satz = QStringLiteral("Das Vorrücken ist gefährdet.");
    struct Fall {
        const char* alt;
        QString satz;
        QString feld;
        bool einfuegen;
    };
    // The sentence is returned only when three things hold: the old key was "-", a sentence
    // exists, and the field does not already begin with it once leading blanks are skipped. A
    // field holding only satz.left(10) does not count as beginning with it.
    const Fall faelle[] = {
        {"-", satz, " -/-", true},
        {"-", satz, "", true},
        {"G", satz, " -/-", false},        // from one key to another: nothing
        {"-", QString(), " -/-", false},    // no sentence for the key
        {"-", satz, satz + " -/-", false},  // "-" -> key -> "-" -> key: no second copy
        {"-", satz, "  " + satz + " Text", false},
        {"-", satz, "Text " + satz, true},  // only the beginning counts
        {"-", satz, satz.left(10), true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(VoranzustellenderSatz(f.alt, f.satz, f.feld), f.einfuegen ? f.satz : QString())
            << f.alt << " | " << f.feld.toStdString();
}

// The tense of the heading follows window and kind. ZeugnGJ3 with "J" or "U" writes "war", while
// ZeugnGU4 and field 1 of kind "Z" write "ist". Fields with no heading, such as 5 and 13, give "
// -/-" when nothing is generated; the "S1 " passed for field 5 changes nothing.
TEST(PrimaerTexte, DefaultTexts)
{
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGJ3, "J", 0, ""), "Das Sozialverhalten war insgesamt  . -/-");
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGJ3, "Z", 1, ""), "Das Lern- und Arbeitsverhalten ist insgesamt  . -/-");
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGJ3, "U", 0, ""), "Das Sozialverhalten war insgesamt  . -/-");
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGU4, "U", 0, ""), "Das Sozialverhalten ist insgesamt  . -/-");
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGU4, "U", 5, "S1 "), " -/-");
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGU4, "U", 13, ""), " -/-");

    // Two generated lines and no note: two blanks in a row before the dash.
    EXPECT_EQ(PrimaerStandardText(F::ZeugnGJ3, "J", 13, StandardSaetze({"L1", "L2"}, "0", "0")), "L1 L2  -/-");
    // Both notes: the one on reserved marking wins, directly followed by the dash.
    EXPECT_EQ(StandardSaetze({}, "1", "1"), "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.");
    // With only the first note set, the sentence on unassessed spelling is returned alone.
    EXPECT_EQ(StandardSaetze({}, "1", "0"), "Die Rechtschreibleistungen wurden nicht bewertet.");
    // CR LF inside a generated line is dropped, and blank notes leave a single trailing blank, so
    // "A\r\nB" becomes "AB ".
    EXPECT_EQ(StandardSaetze({"A\r\nB"}, " ", " "), "AB ");

    // NurStrich accepts the dash with surrounding blanks only. A newline, other text or an empty
    // string makes it false.
    for (const char* strich : {"-/-", "  -/-  ", " -/-"})
        EXPECT_TRUE(NurStrich(strich)) << strich;
    for (const char* mehr : {"-/-\n", "x -/-", "", "-/- ."})
        EXPECT_FALSE(NurStrich(mehr)) << mehr;
}

TEST(PrimaerUebertritt, AverageAndRecommendation)
{
    struct Fall {
        const char* d;
        const char* m;
        const char* hsu;
        const char* schnitt;
    };
    // The mean of three grades is cut, not rounded, to two decimals with a comma: 1+2+2 = 5, and
    // 5/3 = 1.666… gives "1,66". Any entry that is not a digit yields "---".
    const Fall faelle[] = {
        {"2", "2", "3", "2,33"}, {"1", "2", "2", "1,66"}, {"1", "1", "1", "1,00"}, {"k", "2", "2", "---"},
        {"2", "i", "2", "---"},  {"2", "2", "-", "---"},  {"2", ".", "2", "---"},  {"2", " ", "2", "---"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DreierSchnitt(f.d, f.m, f.hsu), f.schnitt) << f.d << f.m << f.hsu;
    EXPECT_EQ(DurchschnittZumSpeichern("1,66"), "1,66");
    // "---" is stored as four blanks.
    EXPECT_EQ(DurchschnittZumSpeichern("---"), "    ");

    // The option shown for a stored EIGNUNG1, and what the save stores.
    EXPECT_EQ(ZielschuleAusEignung(" "), 0);
    // A stored EIGNUNG1 of " " shows option 0 and "2" shows option 2. "3" shows no option (-1).
    EXPECT_EQ(ZielschuleAusEignung("2"), 2);
    EXPECT_EQ(ZielschuleAusEignung("3"), -1);
    // A chosen option is stored as its digit, and -1 keeps whatever was stored before.
    EXPECT_EQ(EignungZumSpeichern(2, "0"), "2");
    EXPECT_EQ(EignungZumSpeichern(-1, "3"), "3"); // none chosen: the stored value stays
    EXPECT_EQ(EignungZumSpeichern(-1, " "), " ");
}
