// The secondary window's layout as tables: space and course rows from the report form and the
// school-type rules, the arrangement of its panels per pupil, and its keyboard order.
#include "entry/secondary/ZeugnJLayout.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ZeugnJLayout, FormValuesDefaultsAndSchoolTypeRules)
{
    struct Fall {
        const char* code;
        int oben, unten, zeichen, weitere;
        const char* schulart;
        int stufe;
        const char* ausbildung;
        int zeilenOben, zeilenUnten, wpfl;
    };
    const Fall faelle[] = {
        // The form's counts are report lines: twice as many card lines.
        {"MS_J_", 4, 3, 95, 2, "VS", 7, "", 8, 6, 2},
        // Either count 0: the form code's defaults.
        {"RS_J_", 0, 3, 74, 0, "RS", 7, "", 4, 8, 0},
        {"RS_Z_", 2, 0, 74, 0, "RS", 7, "", 4, 8, 0},
        {"RS_A_", 0, 0, 74, 0, "RS", 10, "", 9, 9, 0},
        {"BS_J", 0, 0, 74, 0, "BS", 11, "", 5, 5, 0},
        {"BS_A_", 3, 0, 74, 0, "BS", 11, "", 5, 5, 0},
        {"VS_J3", 4, 0, 74, 0, "VS", 3, "", 8, 4, 0},
        // Counts given: no default.
        {"RS_J_", 3, 2, 74, 0, "RS", 7, "", 6, 4, 0},
        // Compulsory electives: VS from grade 5 three rows, the forms of grades 8 and 9 four;
        // the report data hold four, so a form asking for more gets four.
        {"VS_J5", 3, 3, 74, 0, "VS", 5, "", 6, 6, 3},
        {"VSNA_", 3, 3, 74, 0, "VS", 9, "", 6, 6, 4},
        {"VSNJ8", 3, 3, 74, 2, "VS", 8, "", 6, 6, 4},
        {"GY_J_", 3, 3, 74, 4, "GY", 8, "", 6, 6, 4},
        {"GY_J_", 3, 3, 74, 7, "GY", 8, "", 6, 6, 4},
        {"SV_A_", 3, 3, 74, 0, "SVS", 9, "", 6, 6, 3},
        {"XX", 3, 3, 74, 0, "VS", 4, "", 6, 6, 0},
        {"WS_J_", 3, 3, 74, 0, "WS", 8, "", 6, 6, 1},
        // GY grade 10 outside "WSS": three rows whatever the form says.
        {"GY_J_", 3, 3, 74, 5, "GY", 10, "SG", 6, 6, 3},
        {"GY_J_", 3, 3, 74, 2, "GY", 10, "WSS", 6, 6, 2},
        {"GY_J_", 3, 3, 74, 5, "GY", 10, "WSS", 6, 6, 4},
        {"GY_J_", 3, 3, 74, 0, "GY", 10, "WSS", 6, 6, 0},
        // The lower block has at most 16 lines, the upper one what its 36 slots can hold.
        {"GY_J_", 3, 9, 74, 0, "GY", 9, "", 6, 16, 0},
        {"GY_J_", 20, 3, 74, 0, "GY", 9, "", 35, 6, 0},
    };
    for (const Fall& f : faelle) {
        ZFormWerte w{f.code, f.oben, f.unten, f.zeichen, 13, f.weitere};
        const ZeugnJLayout l = LayoutBerechnen(w, f.schulart, f.stufe, f.ausbildung);
        SCOPED_TRACE(std::string(f.code) + " " + f.schulart + " " + std::to_string(f.stufe));
        EXPECT_EQ(l.zeilenObereBem, f.zeilenOben);
        EXPECT_EQ(l.zeilenUntereBem, f.zeilenUnten);
        EXPECT_EQ(l.wpflAnzahl, f.wpfl);
        EXPECT_EQ(l.wfAnzahl, 4);
        EXPECT_EQ(l.zeichenProZeile, f.zeichen);
        EXPECT_EQ(l.faecherzeilenGesamt, 13);
    }
}

TEST(ZeugnJLayout, CaptionsByReportKind)
{
    const std::pair<const char*, const char*> t[] = {
        {"Z", "Zwischenzeugnis"}, {"U", "Übertrittszeugnis"}, {"J", "Jahreszeugnis"}, {"A", "Abschlußzeugnis"},
        {"E", "Entlassungszeugnis"}, {"B", "Beschneinigung"}, {"X", "Zeugnis"}, {"", "Zeugnis"}};
    for (const auto& [art, titel] : t)
        EXPECT_EQ(ZeugnJTitel(art), QString::fromUtf8(titel)) << art;
}

TEST(ZeugnJLayout, ArrangementPlan)
{
    struct Fall {
        const char* schulart;
        const char* art;
        int stufe;
        const char* klassenArt;
        ZeugnJAnordnung anordnung;
        bool klassenziel, art32, sport, versaeumnisse, bgj, abschluss, eignung, schnitt, gesperrt;
    };
    using A = ZeugnJAnordnung;
    const Fall faelle[] = {
        // VS grade 3 and up: standard arrangement, no legal note.
        {"VS", "J", 7, "M", A::Entwurf, true, false, true, false, false, false, false, false, false},
        {"SVS", "J", 2, "", A::Entwurf, true, true, true, false, false, false, false, false, false},
        // Transfer report: moved panels, suitability and average, no decisions.
        {"VS", "U", 5, "", A::Uebertritt, false, false, false, false, false, false, true, true, false},
        {"VS", "U", 6, "", A::Uebertritt, false, false, false, false, false, false, true, true, true},
        {"SVS", "U", 6, "", A::Uebertritt, false, false, false, false, false, false, true, true, false},
        // Realschule: grades first, the Gymnasium sentence in the annual report of grade 5.
        {"RS", "J", 5, "", A::Beruflich, true, true, true, false, false, false, true, false, false},
        {"RS", "Z", 5, "", A::Beruflich, true, true, true, false, false, false, false, false, false},
        {"GY", "J", 8, "", A::Entwurf, true, true, true, false, false, false, false, false, false},
        // Vocational school.
        {"BS", "J", 11, "", A::Beruflich, false, false, false, true, false, false, false, false, false},
        {"BS", "Z", 10, "BVJ", A::Beruflich, true, false, false, true, true, false, false, false, false},
        {"BS", "A", 12, "", A::Beruflich, false, false, false, false, false, true, false, false, false},
        {"BS", "A", 10, "BGJ", A::Beruflich, true, false, false, false, false, true, false, false, false},
        {"BFS", "J", 10, "", A::Beruflich, true, true, true, false, false, false, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.schulart) + " " + f.art + " " + std::to_string(f.stufe) + " " + f.klassenArt);
        const ZeugnJAnsicht a = ZeugnJAnsichtBerechnen({f.schulart, f.art, f.stufe, f.klassenArt, 3});
        EXPECT_EQ(a.anordnung, f.anordnung);
        EXPECT_EQ(a.klassenziel, f.klassenziel);
        EXPECT_EQ(a.art32, f.art32);
        EXPECT_EQ(a.sportBefr, f.sport);
        EXPECT_EQ(a.versaeumnisse, f.versaeumnisse);
        EXPECT_EQ(a.bgjVermerk, f.bgj);
        EXPECT_EQ(a.abschlussPanel, f.abschluss);
        EXPECT_EQ(a.eignung, f.eignung);
        EXPECT_EQ(a.schnitt, f.schnitt);
        EXPECT_EQ(a.eingabeGesperrt, f.gesperrt);
    }
}

TEST(ZeugnJLayout, ArrangementDetails)
{
    // Transfer-report options and hints by grade.
    ZeugnJAnsicht a = ZeugnJAnsichtBerechnen({"VS", "U", 4, "", 0});
    EXPECT_EQ(a.eignungsOptionen, (QList<int>{1, 3, 4, 5, 6}));
    EXPECT_TRUE(a.schnittDM);
    EXPECT_EQ(a.schnittHinweis, "Durchschnittsnote aus D, M u. HSU");
    a = ZeugnJAnsichtBerechnen({"VS", "U", 5, "", 0});
    EXPECT_EQ(a.eignungsOptionen, (QList<int>{1, 3, 4}));
    EXPECT_FALSE(a.schnittDM);
    EXPECT_EQ(a.schnittHinweis, "Durchschnittsnote aus D und M ");
    a = ZeugnJAnsichtBerechnen({"VS", "U", 7, "", 0}, "E");
    EXPECT_EQ(a.eignungsOptionen, (QList<int>{3, 4}));
    EXPECT_EQ(a.eignung3Text, "Wirtschaftsschule");
    EXPECT_EQ(a.schnittHinweis, "Durchschnittsnote aus D, M u. E");
    EXPECT_EQ(a.obereUeberschrift, QString::fromUtf8("Pädagogisches Wortgutachten"));
    // Practice class: captions for school and practice, grade box 5 hidden; kind A grades only.
    a = ZeugnJAnsichtBerechnen({"VS", "J", 8, "PK", 0});
    EXPECT_EQ(a.obereUeberschrift, "im Unterricht der Schule:");
    EXPECT_EQ(a.untereUeberschrift, "in der Praxis:");
    EXPECT_EQ(a.verborgeneNoten, QList<int>{5});
    a = ZeugnJAnsichtBerechnen({"VS", "A", 9, "PK", 0});
    EXPECT_EQ(a.anordnung, ZeugnJAnordnung::NurNoten);
    EXPECT_FALSE(a.bloeckeSichtbar);
    EXPECT_EQ(a.verborgeneNoten, (QList<int>{0, 4}));
    EXPECT_FALSE(a.fokusWeiter);
    // The compulsory-elective rows follow the layout, never more than the four stored.
    EXPECT_EQ(ZeugnJAnsichtBerechnen({"VS", "J", 8, "", 0}).wpflZeilen, 0);
    EXPECT_EQ(ZeugnJAnsichtBerechnen({"VS", "J", 8, "", 3}).wpflZeilen, 3);
    EXPECT_EQ(ZeugnJAnsichtBerechnen({"VS", "J", 8, "", 4}).wpflZeilen, 4);
    EXPECT_EQ(ZeugnJAnsichtBerechnen({"VS", "J", 8, "", 5}).wpflZeilen, 4);
    EXPECT_EQ(ZeugnJAnsichtBerechnen({"BS", "J", 11, "BGJ", 0}).klassenzielText, QString::fromUtf8("Abschluß des BGJ/BVJ"));
}

TEST(ZeugnJLayout, KeyboardOrder)
{
    auto vor = [](const QStringList& l, const char* a, const char* b) {
        return l.indexOf(QString::fromLatin1(a)) < l.indexOf(QString::fromLatin1(b));
    };
    // Standard: subject table, upper block, grades, course rows, decisions, lower block, kind.
    QStringList l = ZeugnJTabReihenfolge("VS", "J");
    EXPECT_EQ(l.mid(0, 7), (QStringList{"FSpgl", "eigeneBem", "Bemerkung2_1", "StandNum", "anschauButton",
                                        "StNumBemList", "N0te_0"}));
    EXPECT_TRUE(vor(l, "N0te_29", "WPflf_0"));
    EXPECT_TRUE(vor(l, "WPflf_3", "WFachN_0"));
    EXPECT_TRUE(vor(l, "WFachN_3", "SportBefr"));
    EXPECT_TRUE(vor(l, "SportBefr", "Klassenziel"));
    EXPECT_TRUE(vor(l, "Art32", "EditBemrkg2"));
    EXPECT_TRUE(vor(l, "Bemerkung2_0", "TZart"));
    // Realschule: the upper block after the decisions.
    l = ZeugnJTabReihenfolge("RS", "J");
    EXPECT_EQ(l.at(1), "N0te_0");
    EXPECT_TRUE(vor(l, "Art32", "eigeneBem"));
    EXPECT_TRUE(vor(l, "StandNum", "EditBemrkg2"));
    // Transfer report: the lower block after the decisions, the upper one at the end.
    l = ZeugnJTabReihenfolge("VS", "U");
    EXPECT_TRUE(vor(l, "Art32", "EditBemrkg2"));
    EXPECT_TRUE(vor(l, "Bemerkung2_0", "eigeneBem"));
    EXPECT_TRUE(vor(l, "eigeneBem", "StandNum"));
    // Vocational: absences follow the class goal, the upper block after the average.
    l = ZeugnJTabReihenfolge("BS", "A");
    EXPECT_TRUE(vor(l, "Klassenziel", "Versaemnisse"));
    EXPECT_TRUE(vor(l, "Versaemnisse", "Unentschuld"));
    EXPECT_TRUE(vor(l, "txtDSN", "eigeneBem"));
    EXPECT_TRUE(vor(l, "StandNum", "TZart"));
}
