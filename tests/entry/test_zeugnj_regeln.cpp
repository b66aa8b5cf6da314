// The secondary window's rules as tables: averages in hundredths with a German comma, the
// overall average box, the report-kind change with its form codes, and the grades moved to a
// new subject table.
#include "entry/secondary/ZeugnJRegeln.h"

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
