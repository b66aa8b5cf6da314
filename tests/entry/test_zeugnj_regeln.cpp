// The secondary window's rules as tables: averages in hundredths with a German comma, the
// overall average box, the report-kind change with its form codes, and the grades moved to a
// new subject table.
#include "entry/secondary/ZeugnJRegeln.h"
#include "entry/secondary/ZeugnJZeugnis.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ZeugnJRegeln, AverageTextCutsAfterTwoDecimals)
{
    const std::tuple<int, int, const char*> t[] = {{6, 3, "2,00"}, {7, 3, "2,33"}, {8, 3, "2,66"}, {5, 2, "2,50"},
                                                  {13, 6, "2,16"}, {11, 4, "2,75"}, {6, 1, "6,00"}, {3, 0, ""}};
    for (const auto& [s, n, text] : t)
        EXPECT_EQ(SchnittAbgeschnitten(s, n), QString::fromLatin1(text)) << s << "/" << n;
}

TEST(ZeugnJRegeln, OverallAverage)
{
    // Grades 2, 3, 2, 4: 2,75; "k" and a subject of weight "0" are left out.
    EXPECT_EQ(Gesamtschnitt({"2", "3", "2", "4"}, {}, false, ""), "2,75");
    EXPECT_EQ(Gesamtschnitt({"2", "3", "k", "2", "4"}, {}, false, ""), "2,75");
    EXPECT_EQ(Gesamtschnitt({"2", "3", "1", "2", "4"}, {"1", "1", " 0 ", "1", "1"}, false, ""), "2,75");
    // The examination grade counts twice when asked for and a grade.
    EXPECT_EQ(Gesamtschnitt({"2", "3", "2", "4"}, {}, true, "1"), "2,16");
    EXPECT_EQ(Gesamtschnitt({"2", "3", "2", "4"}, {}, true, "."), "2,75");
    EXPECT_EQ(Gesamtschnitt({"2", "3", "2", "4"}, {}, false, "1"), "2,75");
    // No graded box: no average, whatever the examination grade.
    EXPECT_EQ(Gesamtschnitt({".", "-", "k", ""}, {}, true, "1"), "");
}

TEST(ZeugnJRegeln, CoreSubjectAverages)
{
    const NotenGitter g{{"D", "M", "E", "HSU"}, {"2", "3", "2", "1"}};
    EXPECT_EQ(Kernfachschnitt(g, 6, "E"), "2,33");
    EXPECT_EQ(Kernfachschnitt(g, 5, "E"), "2,50");
    EXPECT_EQ(Kernfachschnitt(g, 4, "E"), "2,00");
    EXPECT_EQ(SchnittDM(g), "2,50");
    EXPECT_EQ(Kernfachschnitt(NotenGitter{{"D", "M"}, {"1", "2"}}, 5, ""), "1,50");
    // A subject without grade: no average, never a partial one.
    EXPECT_EQ(Kernfachschnitt(NotenGitter{{"D", "M", "E"}, {"2", "3", "."}}, 6, "E"), "");
    EXPECT_EQ(Kernfachschnitt(g, 7, ""), "");
    // "DZ" stands in for an ungraded "D".
    const NotenGitter dz{{"D", "DZ", "M"}, {".", "3", "3"}};
    EXPECT_EQ(SchnittDM(dz), "3,00");
    EXPECT_EQ(SchnittDM(NotenGitter{{"D", "DZ", "M"}, {"1", "3", "3"}}), "2,00");
}

TEST(ZeugnJRegeln, OverallAverageBox)
{
    const std::pair<const char*, const char*> gut[] = {{"2", "2,00"},     {"2,5", "2,50"}, {"2,345", "2,34"},
                                                       {"2,", "2,00"},    {" 3,1 ", "3,10"}, {"6,00", "6,00"},
                                                       {"", ""},          {"   ", ""}};
    for (const auto& [ein, aus] : gut) {
        const auto r = DurchschnittNormalisieren(QString::fromLatin1(ein));
        ASSERT_TRUE(r.has_value()) << ein;
        EXPECT_EQ(*r, QString::fromLatin1(aus)) << ein;
    }
    for (const char* falsch : {"7,0", "0,5", "12", "1,2,3", ",5", "2.5", "a", "2,a"})
        EXPECT_FALSE(DurchschnittNormalisieren(QString::fromLatin1(falsch)).has_value()) << falsch;
}

TEST(ZeugnJRegeln, ReportKindChange)
{
    struct Fall {
        const char* alt;
        const char* neu;
        const char* schulart;
        bool erlaubt;
    };
    const Fall faelle[] = {
        {"Z", "J", "VS", true},  {"Z", "A", "SVS", true}, {"Z", "U", "VS", false}, {"Z", "U", "RS", true},
        {"Z", "J", "RS", false}, {"U", "Z", "SVS", true}, {"U", "J", "RS", false}, {"J", "E", "GY", true},
        {"J", "A", "RS", true},  {"J", "Z", "VS", true},  {"J", "B", "RS", false}, {"J", "B", "BS", true},
        {"E", "B", "BS", true},  {"E", "J", "RS", true},  {"A", "E", "VS", true},  {"A", "Z", "VS", false},
        {"B", "A", "BS", true},  {"B", "Z", "BS", false}, {"J", "", "VS", false},  {"X", "J", "VS", false}};
    for (const Fall& f : faelle) {
        const Wechselpruefung w = ZeugnJArtPruefen(f.alt, f.neu, f.schulart);
        EXPECT_EQ(w.ergebnis, f.erlaubt ? Wechselpruefung::Erlaubt : Wechselpruefung::Abgelehnt)
            << f.alt << "->" << f.neu << " " << f.schulart;
    }
    EXPECT_EQ(ZeugnJArtPruefen("J", "J", "VS").ergebnis, Wechselpruefung::Unveraendert);
    // The messages: VS to U explains the transfer rule; the others name the admitted kinds.
    const Wechselpruefung u = ZeugnJArtPruefen("J", "U", "VS");
    EXPECT_EQ(u.titel, QString::fromUtf8("Ändern der Zeugnisart!"));
    EXPECT_TRUE(u.meldung.startsWith("Ein Wechsel zur Zeugnisart U ist nicht möglich."));
    EXPECT_TRUE(u.hinweis); // an information box, the others are errors
    const Wechselpruefung a = ZeugnJArtPruefen("A", "Z", "GY");
    EXPECT_EQ(a.titel, QString::fromUtf8("Ändern der Zeugnisart"));
    EXPECT_FALSE(a.hinweis);
    EXPECT_EQ(a.meldung, QString::fromUtf8("von Zeugnisart: A nur Änderung nach \r\nJ, E erlaubt!"));
    EXPECT_TRUE(ZeugnJArtPruefen("J", "X", "BS").meldung.contains("E, A, Z, B erlaubt!"));
}

TEST(ZeugnJRegeln, FormCodeOfAChangedKind)
{
    const std::tuple<const char*, const char*, int, const char*> t[] = {
        {"VS", "J", 9, "VSNJ8"}, {"VS", "J", 8, "VSNJ8"}, {"VS", "J", 5, "VSNJ5"}, {"VS", "J", 7, "VSNJ5"},
        {"VS", "Z", 9, "VSNZ8"}, {"VS", "Z", 6, "VSNZ5"}, {"VS", "E", 9, "VSNE_"}, {"VS", "A", 7, "VSNA_"},
        {"RS", "U", 6, "RS_Z_"}, {"RS", "Z", 8, "RS_Z_"}, {"RS", "J", 7, "RS_J_"}, {"RS", "E", 10, "RS_A_"},
        {"RS", "A", 10, "RS_A_"}, {"VS", "J", 4, ""},     {"VS", "U", 5, ""},      {"SVS", "Z", 7, ""},
        {"BS", "B", 11, ""},     {"GY", "J", 8, ""}};
    for (const auto& [schulart, art, stufe, code] : t) {
        const auto f = FormularNachArtWechsel(schulart, art, stufe);
        EXPECT_EQ(f.value_or(QString()), QString::fromLatin1(code)) << schulart << " " << art << " " << stufe;
    }
}

TEST(ZeugnJRegeln, GradesFollowTheirSubjectsToANewTable)
{
    // D, M, E (2, 3, 1) to M, D, Ku: M 3, D 2, Ku "."; E's grade has no place.
    NotenUmzug u = NotenUmziehen({{"D", "M", "E"}, {"2", "3", "1"}}, {}, {"M", "D", "Ku"}, {});
    EXPECT_EQ(u.noten, (QStringList{"3", "2", "."}));
    EXPECT_EQ(u.entfallen, QStringList{"E"});
    // ... unless a compulsory-elective row of the new table holds E.
    u = NotenUmziehen({{"D", "M", "E"}, {"2", "3", "1"}}, {}, {"M", "D", "Ku"}, {"", "E", ""});
    EXPECT_EQ(u.wpflNoten, (QStringList{"", "1", ""}));
    EXPECT_TRUE(u.entfallen.isEmpty());
    // Old compulsory-elective rows move too; codes compare padded ("F" = "F  ").
    u = NotenUmziehen({{"D"}, {"4"}}, {{"F  ", "INF"}, {"2", "."}}, {"D", "F"}, {"INF"});
    EXPECT_EQ(u.noten, (QStringList{"4", "2"}));
    EXPECT_EQ(u.wpflNoten, QStringList{"."});
    // A box without a grade loses nothing.
    u = NotenUmziehen({{"D", "KU"}, {"2", "."}}, {}, {"D"}, {});
    EXPECT_TRUE(u.entfallen.isEmpty());
    EXPECT_TRUE(NotenEntfallenText({"E", "F"}).endsWith("E, F"));
}

TEST(ZeugnJRegeln, SubjectWeightsFollowTheBoxes)
{
    std::array<int, 31> ohne{};
    ohne[2] = 1; // slot 2 has no box
    const QStringList spalte{"1  ", "2  ", " 0 ", "1  ", "3  "};
    EXPECT_EQ(FachGewichte(spalte, ohne, 4), (QStringList{"1  ", " 0 ", "1  "}));
    EXPECT_EQ(FachGewichte(spalte, ohne, 0), QStringList());
    // Weights given this way leave out only the weight-"0" box.
    EXPECT_EQ(Gesamtschnitt({"2", "1", "4"}, FachGewichte(spalte, ohne, 4), false, ""), "3,00");
    struct Fall {
        const char* schulart;
        const char* art;
        bool gilt;
    };
    for (const Fall& f : {Fall{"BS", "A", true}, Fall{"BS", "E", true}, Fall{"BS", "B", true}, Fall{"BS", "J", false},
                          Fall{"BS", "Z", false}, Fall{"RS", "A", false}})
        EXPECT_EQ(GewichteGelten(f.schulart, f.art), f.gilt) << f.schulart << f.art;
}

TEST(ZeugnJRegeln, LanguageGradesOfUpperGymnasiumRenewThePrefill)
{
    struct Fall {
        const char* schulart;
        int stufe;
        const char* fach;
        bool erneuert;
    };
    const Fall faelle[] = {{"GY", 9, "L", true},  {"GY", 10, "F  ", true}, {"GY", 10, "E", true},
                           {"GY", 10, "M", false}, {"GY", 8, "E", false},  {"GY", 11, "L", false},
                           {"RS", 9, "E", false}};
    for (const Fall& f : faelle)
        EXPECT_EQ(SprachnoteErneuertVorbelegung(f.schulart, f.stufe, f.fach), f.erneuert)
            << f.schulart << f.stufe << f.fach;
}

// The compulsory-elective rows of the report data (positions 35-50) as the window reads them:
// the fourth row's code lies on the flags of positions 48 and 49, which are never part of it.
TEST(ZeugnJRegeln, ElectiveRowsAsTheyAreRead)
{
    struct Fall {
        const char* sechzehn;
        std::array<WpflZeile, 4> zeilen;
    };
    const Fall faelle[] = {
        {"Ku 2NT 3E  4    ", {{{"Ku", "2"}, {"NT", "3"}, {"E", "4"}, {"", ""}}}},
        // Fourth row: "NT" beside an unset flag, "E" beside blanks and beside "0" flags.
        {"            NT 5", {{{"", ""}, {"", ""}, {"", ""}, {"NT", "5"}}}},
        {"            E  5", {{{"", ""}, {"", ""}, {"", ""}, {"E", "5"}}}},
        {"            E005", {{{"", ""}, {"", ""}, {"", ""}, {"E", "5"}}}},
        {"            N115", {{{"", ""}, {"", ""}, {"", ""}, {"N", "5"}}}},
        // No code at position 47: the flags alone.
        {"             01 ", {{{"", ""}, {"", ""}, {"", ""}, {"", ""}}}},
        {"             T  ", {{{"", ""}, {"", ""}, {"", ""}, {"", ""}}}},
        // The other rows show what they hold, digits and leading blanks as they are.
        {" AB.X01-        ", {{{"AB", "."}, {"X01", "-"}, {"", ""}, {"", ""}}}},
        // Short or missing: blanks.
        {"Ku", {{{"Ku", ""}, {"", ""}, {"", ""}, {"", ""}}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sechzehn);
        for (int r = 0; r < 4; ++r) {
            const WpflZeile z = WpflZeileGelesen(QString::fromLatin1(f.sechzehn), r);
            EXPECT_EQ(z.code, f.zeilen[size_t(r)].code) << r;
            EXPECT_EQ(z.note, f.zeilen[size_t(r)].note) << r;
        }
    }
}

// A save writes only the codes and grades that differ from what the stored bytes show; every
// other byte stays, whatever it holds, and the flag bytes under the fourth row's code keep
// their flags: a code there writes its first character only.
TEST(ZeugnJRegeln, ElectiveRowsSavedOnlyWhereChanged)
{
    struct Fall {
        const char* was;
        const char* gespeichert;
        int zeile;        // the row set, -1 none
        const char* code; // its code and grade as the window holds them
        const char* note;
        const char* danach;
        bool getippt = true;
    };
    const Fall faelle[] = {
        {"nothing changed", "Ku 2 AB.NT 5", -1, "", "", "Ku 2 AB.NT 5    "},
        {"odd bytes kept", "Ku 2 AB.    NT 5", -1, "", "", "Ku 2 AB.    NT 5"},
        {"flags kept as stored", "            E  5", -1, "", "", "            E  5"},
        {"blank flags kept", "                ", -1, "", "", "                "},
        {"row 1 grade", "Ku 2 AB.    NT 5", 0, "Ku", "3", "Ku 3 AB.    NT 5"},
        {"row 1 code", "Ku 2 AB.    E  5", 0, "Mu", "2", "Mu 2 AB.    E  5"},
        {"row 2 emptied", "Ku 2 AB.Sp 1E005", 1, "", "", "Ku 2    Sp 1E005"},
        {"row 3 new", "Ku 2        NT 5", 2, "Inf", "1", "Ku 2    Inf1NT 5"},
        // The fourth row: its first character only; the flag bytes keep a blank, "0" or "1" ...
        {"row 4 code, blank flags", "                ", 3, "NT", "2", "            N  2"},
        {"row 4 code, 0 flags", "             00 ", 3, "NT", "2", "            N002"},
        {"row 4 grade only", "            E005", 3, "E", "3", "            E003"},
        {"row 4 beside a set flag", "             1  ", 3, "NT", "2", "            N1 2"},
        {"row 4 beside both flags", "             11 ", 3, "EUS", "2", "            E112"},
        {"row 4 digit", "                ", 3, "X1", "2", "            X  2"},
        // ... and "0" where a longer code's characters stood on them.
        {"row 4 shorter code", "            NT 5", 3, "E", "5", "            E0 5"},
        {"row 4 emptied", "            NT15", 3, "", "", "             01 "},
        // A code the window took from the course data (no person typed it): the flag bytes stay.
        {"row 4 not typed", "            N005", 3, "NT", "5", "            N005", false},
        {"row 4 not typed, blanks", "                ", 3, "NT", "2", "            N  2", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString alt = QString::fromLatin1(f.gespeichert);
        std::array<WpflZeile, 4> gehalten;
        for (int r = 0; r < 4; ++r)
            gehalten[size_t(r)] = WpflZeileGelesen(alt, r);
        if (f.zeile >= 0)
            gehalten[size_t(f.zeile)] = {QString::fromLatin1(f.code), QString::fromLatin1(f.note)};
        EXPECT_EQ(WpflZeilenSpeichern(alt, gehalten, f.getippt), QString::fromLatin1(f.danach));
    }
}

// The fourth row beside the course field that names it: the window holds the subject the one
// reader reads (a cut code completed, a blank row named by the field); that subject keeps the
// stored bytes. A code typed for another subject puts its first character into the row beside
// the flags, which keep what they held (a set flag, "0", a blank, NUL); the field takes it
// whole, and the row reads it whole again.
TEST(ZeugnJRegeln, ElectiveRowFourBesideTheCourseField)
{
    struct Fall {
        const char* was;
        const char* gespeichert;
        const char* kursfeld; // as it will be stored
        const char* code;     // row 4 as the window holds it
        bool getippt;
        const char* danach;
    };
    const Fall faelle[] = {
        {"cut, completed", "Ku 2        S003", "SO", "SO", false, "Ku 2        S003"},
        {"cut, completed, typed again", "Ku 2        S103", "SO", "SO", true, "Ku 2        S103"},
        {"blank, named", "Ku 2         003", "TE", "TE", false, "Ku 2         003"},
        {"blank, named, no flags", "Ku 2           3", "TE", "TE", false, "Ku 2           3"},
        {"another typed beside a set flag", "Ku 2        S103", "Wi", "Wi", true, "Ku 2        W103"},
        {"another typed", "Ku 2        E  5", "TE", "TE", true, "Ku 2        T  5"},
        {"the row's own typed", "Ku 2        E  5", "E", "E", true, "Ku 2        E  5"},
        {"typed into a blank row", "Ku 2         1 3", "TE", "TE", true, "Ku 2        T1 3"},
        {"typed beside unset flags", "Ku 2        S003", "SO", "SO", true, "Ku 2        S003"},
        // Three letters beside a set flag: the row keeps the flag, the course field the code.
        {"three letters beside the dyslexia flag", "Ku 2        T103", "EUS", "EUS", true, "Ku 2        E103"},
        {"three letters beside the reading-weakness flag", "Ku 2        T013", "EUS", "EUS", true, "Ku 2        E013"},
        {"three letters beside blank flags", "Ku 2        T  3", "EUS", "EUS", true, "Ku 2        E  3"},
        {"three letters beside NUL flags", "Ku 2        T\1\1" "3", "EUS", "EUS", true, "Ku 2        E\1\1" "3"},
        // An earlier version's "E1S": typed again, the flag byte holding "S" gets its "0" back.
        {"a letter on the flag byte", "Ku 2        E1S3", "EUS", "EUS", true, "Ku 2        E103"},
        // An imported whole code over the flags, another typed.
        {"an imported code over the flags", "Ku 2        HSU4", "WTG", "WTG", true, "Ku 2        W004"},
    };
    const auto mitNul = [](const char* z) { return QString::fromLatin1(z).replace(QChar(1), QChar(0)); };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString alt = mitNul(f.gespeichert);
        const QString kurs = QString::fromLatin1(f.kursfeld);
        std::array<WpflZeile, 4> gehalten;
        for (int r = 0; r < 4; ++r)
            gehalten[size_t(r)] = WpflZeileGelesen(alt, r, kurs);
        gehalten[3].code = QString::fromLatin1(f.code);
        const QString neu = WpflZeilenSpeichern(alt, gehalten, f.getippt, kurs);
        EXPECT_EQ(neu, mitNul(f.danach));
        EXPECT_EQ(WpflViertesGelesen(neu, kurs).code, QString::fromLatin1(f.code));
        EXPECT_FALSE(WpflViertesGelesen(neu, kurs).strittig);
    }
}

// Where no course field takes the fourth row's code (the Gymnasium, the Realschule), a code
// longer than the one character before the flags is refused with the reason; the flags keep
// their bytes, and the refusal says where such a code can go.
TEST(ZeugnJRegeln, FourthElectiveCodeBesideTheFlags)
{
    for (const char* code : {"E", "", " N ", "1"})
        EXPECT_EQ(WpflViertesKuerzelFehler(QString::fromLatin1(code)), "") << code;
    EXPECT_EQ(WpflViertesKuerzelFehler("NT"),
              QString::fromUtf8("Das Kürzel „NT“ kann nicht als viertes Wahlpflichtfach gespeichert werden: die zweite "
                                "und dritte Stelle dieses Kürzels lägen im Datensatz auf den Kennzeichen für Legasthenie "
                                "und LRS, die dort stehen bleiben. Hier nimmt die vierte Zeile nur ein Kürzel aus einem "
                                "Zeichen; bitte das Fach in eine der ersten drei Zeilen der Wahlpflichtfächer eintragen, "
                                "die Kürzel aus drei Zeichen ganz fassen."));
    EXPECT_FALSE(WpflViertesKuerzelFehler("Inf").isEmpty());
}

// The characters each grade box of the secondary window takes: subject and compulsory-elective
// grades "1" to "6", "-", "." and "k", an elective's grade the same without "k"; no box takes
// "i", "7" or a letter.
TEST(ZeugnJRegeln, EachGradeBoxItsOwnCharacters)
{
    struct Fall {
        const char* was;
        int feld;
        const char* nimmt;
    };
    const Fall faelle[] = {
        {"first subject grade", zj::ErsteNote, "123456-.k"},
        {"last subject grade", zj::ErsteNote + 29, "123456-.k"},
        {"first compulsory elective", zj::ErsteWpfl + 1, "123456-.k"},
        {"fourth compulsory elective", zj::ErsteWpfl + 7, "123456-.k"},
        {"first elective", zj::ErstesWf + 1, "123456-."},
        {"fourth elective", zj::ErstesWf + 7, "123456-."},
    };
    const QString alle = QStringLiteral("0123456789-.kKiIxa ,");
    for (const Fall& f : faelle)
        for (QChar c : alle)
            EXPECT_EQ(ZeugnJNotenZeichen(f.feld).contains(c), QString::fromLatin1(f.nimmt).contains(c))
                << f.was << " '" << c.toLatin1() << "'";
}
