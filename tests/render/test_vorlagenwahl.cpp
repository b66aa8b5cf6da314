// The template choice: one row per group of each school type's table (and the cases where a
// group holds but none of its rows does), the agreement of every chosen file with the
// template table the shipped files are built from, and the margin shift with its clamp.
#include "GuiUmgebung.h"
#include "platform/richtext/Document.h"
#include "platform/richtext/DocumentFiles.h"
#include "render/Vorlagen.h"
#include "render/VorlagenWahl.h"
#include "render/ZeugnisDokument.h"

#include <gtest/gtest.h>

using namespace velto::render;

namespace {

// Google Test takes ownership of the environment and sets it up before the first test; the pointer
// is kept only so that the registration runs during static initialisation.
const auto* gui = ::testing::AddGlobalTestEnvironment(new velto::testing::GuiUmgebung);

// One input to the template choice plus the text its result must print as. The member order
// differs from VorlagenEingabe, so eingabe() below reorders the fields.
struct Fall {
    const char* schulart;
    const char* art;
    const char* code;
    int stufe;
    const char* klassenart;
    // The rows use "0", "1" and a blank here; a blank and "1" choose different Hauptschule files
    // for the same grade and class kind.
    const char* eignung5;
    const char* schuljahr;
    // Only the Gymnasium rows give a form, and the form alone tells their four files apart. An
    // unknown form such as "GYX" finds no template.
    const char* formular;
    // "" when no template fits, else "file|section|B (blocks) or F (fields)|N (grade marks) or -|lines"
    const char* erwartet;
};

// clang-format off
const Fall faelle[] = {
    // Gymnasium: the report form decides.
    {"GY", "J", "100", 7, "", "0", "2015/16", "GYNJ_", "JZGYMNEU.rtf||B|-|0/0/0"},
    {"GY", "Z", "100", 7, "", "0", "2015/16", "GYNZ_", "ZZGYMNEU.rtf||B|-|0/0/0"},
    {"GY", "Z", "100", 7, "", "0", "2015/16", "GY_Z_", "ZZGYMALT.rtf||B|-|0/0/0"},
    {"GY", "J", "100", 7, "", "0", "2015/16", "GY_J_", "JZGYMALT.rtf||B|-|0/0/0"},
    {"GY", "J", "100", 7, "", "0", "2015/16", "GYX",   ""},
    // Realschule: the report kind decides.
    {"RS", "Z", "100", 7, "", "0", "2015/16", "", "Z_RS_Z_B.rtf||B|-|0/0/0"},
    {"RS", "E", "100", 7, "", "0", "2015/16", "", "Z_RS_AAB.rtf||B|-|0/0/0"},
    {"RS", "A", "100", 10, "", "0", "2015/16", "", "Z_RS_A_B.rtf||B|-|0/0/0"},
    {"RS", "U", "100", 7, "", "0", "2015/16", "", ""},
    // Special school.
    {"SVS", "Z", "000", 7, "MK", "1", "2015/16", "", "Z_VS_ZWG.rtf|ZeugnGJ|F|N|0/0/0"},
    {"SVS", "U", "000", 4, "", "0", "2015/16", "", ""},
    {"SVS", "J", "1GB", 9, "", "0", "2015/16", "", "Z_SV_JG9.rtf|ZeugnGB|F|-|0/0/0"},
    {"SVS", "J", "1GB", 8, "", "0", "2015/16", "", "Z_SV_JG1.rtf|ZeugnGB|F|-|0/0/0"},
    {"SVS", "A", "1GW", 9, "", "0", "2015/16", "", "Z_SV_JBA.rtf|ZeugnGW|F|-|0/0/0"},
    {"SVS", "Z", "1XX", 1, "", "0", "2015/16", "", ""},
    {"SVS", "J", "1XX", 1, "", "0", "2015/16", "", "Z_SV_JD1.rtf|ZeugnLB1|F|-|10/0/0"},
    // Grade 2 lays the card out as grade 1: the window that fills it is the same.
    {"SVS", "Z", "1LB", 2, "", "0", "2015/16", "", "Z_SV_ZD1.rtf|ZeugnLB1|F|-|10/0/0"},
    {"SVS", "J", "1XX", 2, "", "0", "2015/16", "", "Z_SV_JD1.rtf|ZeugnLB1|F|-|10/0/0"},
    {"SVS", "J", "1LB", 3, "", "0", "2015/16", "", "Z_SV_JL3.rtf|ZeugnLB3|F|N|10/0/0"},
    {"SVS", "U", "1LB", 4, "", "0", "2015/16", "", "Z_VS_U4B.rtf||B|N|12/0/0"},
    {"SVS", "Z", "1KB", 6, "", "0", "2015/16", "", "Z_SV_03C.rtf||B|-|12/0/0"},
    {"SVS", "J", "1LB", 5, "", "0", "2015/16", "", "Z_SV_JL5.rtf||B|-|12/0/0"},
    {"SVS", "Z", "1XX", 5, "", "0", "2015/16", "", ""},
    {"SVS", "J", "1LB", 8, "", "0", "2015/16", "", "Z_SV_JL7.rtf||B|-|12/0/0"},
    {"SVS", "A", "1XX", 9, "", "0", "2015/16", "", "Z_SV_A_L.rtf||B|-|12/0/0"},
    {"SVS", "J", "1LB", 10, "", "0", "2015/16", "", ""},
    // Primary and secondary school.
    {"VS", "J", "000", 9, "MK", "1", "2015/16", "", "Z_VS_JWG.rtf|ZeugnGJ|F|N|0/0/0"},
    {"VS", "Z", "100", 9, "MK", "1", "2015/16", "", "Z_VS_ZVB.rtf||B|-|9/4/2"},
    {"VS", "J", "100", 10, "", "1", "2015/16", "", "Z_VS_JV2.rtf||B|-|9/4/2"},
    {"VS", "J", "100", 9, "", "1", "2015/16", "", "Z_VS_JVB.rtf||B|-|9/4/2"},
    {"VS", "J", "100", 9, "MK", " ", "2015/16", "", "Z_VSNJ9B.rtf||B|-|9/4/2"},
    {"VS", "U", "100", 7, " MK  ", "0", "2015/16", "", "Z_VS_U_B.rtf||B|-|14/2/2"},
    {"VS", "E", "100", 7, "MK", "0", "2015/16", "", ""},
    {"VS", "A", "100", 10, "MK", "0", "2015/16", "", "Z_VS_A0B.rtf||B|-|9/4/2"},
    {"VS", "A", "100", 8, "PK", "0", "2015/16", "", "Z_VS_APB.rtf||B|-|6/0/0"},
    {"VS", "J", "100", 9, "PK", "0", "2015/16", "", "Z_VS_JPB.rtf||B|-|5/0/0"},
    {"VS", "E", "100", 6, "UE", "0", "2015/16", "", "Z_VS_EUB.rtf||B|-|11/3/0"},
    {"VS", "J", "100", 9, "UE", "0", "2015/16", "", "Z_VS_JUB.rtf||B|-|11/3/0"},
    {"VS", "J", "100", 10, "UE", "0", "2015/16", "", "Z_VS_J0B.rtf||B|-|8/4/2"},
    {"VS", "A", "100", 10, "EX", "0", "2015/16", "", "Z_VS_AXB.rtf||B|-|7/1/0"},
    {"VS", "J", "100", 9, "EX", "0", "2015/16", "", ""},
    {"VS", "E", "100", 7, "", "0", "2015/16", "", "Z_VSNE_B.rtf||B|-|11/4/2"},
    {"VS", "E", "100", 9, "", "0", "2015/16", "", "Z_VSNE9B.rtf||B|-|11/3/2"},
    {"VS", "Z", "100", 2, "", "0", "2015/16", "", "Z_GS_Z12.rtf|Zeugnis_G_ZZ12_JZ1|F|-|0/0/0"},
    {"VS", "J", "100", 1, "", "0", "2015/16", "", "Z_GS_J1.rtf|Zeugnis_G_ZZ12_JZ1|F|-|0/0/0"},
    {"VS", "J", "100", 2, "", "0", "2015/16", "", "Z_GS_J2.rtf|Zeugnis_G_JZ2|F|N|0/0/0"},
    {"VS", "z", "100", 2, "", "0", "2015/16", "", ""},
    {"VS", "Z", "100", 4, "", "0", "2010/11", "", "Noteninfo_GS4.rtf|Info_4|F|N|8/0/0"},
    {"VS", "Z", "100", 4, "", "0", "2016/17", "", "Noteninfo_GS4.rtf|Info_4|F|N|8/0/0"},
    {"VS", "J", "100", 3, "", "0", "2015/16", "", "Z_GS_J34.rtf|Zeugnis_G_ZZ3_JZ34|F|N|0/0/0"},
    {"VS", "J", "100", 3, "", "0", "2014/15", "", "Z_VS_J3B.rtf|ZeugnGJ3|F|N|0/0/0"},
    {"VS", "Z", "100", 3, "", "0", "2015/16", "", "Z_GS_Z3.rtf|Zeugnis_G_ZZ3_JZ34|F|N|0/0/0"},
    {"VS", "U", "100", 4, "", "0", "2016/17", "", "Z_GS_U4.rtf|Zeugnis_G_UZ4|F|N|0/0/0"},
    {"VS", "U", "100", 4, "", "0", "2015/16", "", "Z_VS_U4B.rtf|ZeugnGU4|F|N|0/0/0"},
    {"VS", "U", "100", 3, "", "0", "2015/16", "", ""},
    {"VS", "U", "100", 3, "", "0", "2010/11", "", ""},
    {"VS", "J", "100", 6, "", "0", "2015/16", "", "Z_VSNJ5B.rtf||B|-|11/0/0"},
    {"VS", "Z", "100", 7, "", "0", "2015/16", "", "Z_VSNZ7B.rtf||B|-|11/2/2"},
    {"VS", "Z", "100", 9, "", "0", "2015/16", "", "Z_VSNZ9B.rtf||B|-|11/4/2"},
    {"VS", "J", "100", 9, "", "0", "2015/16", "", "Z_VSNE9B.rtf||B|-|11/4/2"},
    {"VS", "U", "100", 8, "", "0", "2015/16", "", "Z_VS_U_B.rtf||B|-|14/4/2"},
    {"VS", "Z", "100", 10, "", "0", "2015/16", "", "Z_VS_Z0B.rtf||B|-|8/4/2"},
    {"VS", "J", "100", 11, "", "0", "2015/16", "", ""},
    {"BS", "J", "100", 11, "", "0", "2015/16", "", ""},
};
// clang-format on

VorlagenEingabe eingabe(const Fall& f)
{
    // The braced order is schulart, formular, art, code, stufe, eignung5, klassenart, schuljahr,
    // which is the same order the exhaustive test builds inputs in. The class kind is passed
    // untouched, so a row's " MK  " reaches VorlagenWahl with its spaces.
    return {QString::fromLatin1(f.schulart), QString::fromLatin1(f.formular), QString::fromLatin1(f.art),
            QString::fromLatin1(f.code),     f.stufe,                         QString::fromLatin1(f.eignung5),
            QString::fromLatin1(f.klassenart), QString::fromLatin1(f.schuljahr)};
}

QString beschreibe(const std::optional<VorlagenWahlErgebnis>& w)
{
    // No template yields the empty string, which is what the "" rows expect.
    if (!w)
        return QString();
    // The first arg() with four strings fills %1 to %4 at once. Each following integer arg() then
    // fills the lowest remaining placeholder, %5, %6 and %7 in turn.
    return QStringLiteral("%1|%2|%3|%4|%5/%6/%7")
        .arg(w->vorlagenname, w->formularabschnitt, w->dreiBemerkBloecke ? "B" : "F", w->notenMarken ? "N" : "-")
        .arg(w->fachzeilen)
        .arg(w->zweigzeilen)
        .arg(w->zusatzzeilen);
}

} // namespace

TEST(VorlagenWahl, JederGruppeIhreZeile)
{
    for (const Fall& f : faelle) {
        const QString ist = beschreibe(VorlagenWahl(eingabe(f)));
        // The failure message names the inputs except form and eignung5, which are enough to find
        // the row in most cases.
        EXPECT_EQ(ist.toStdString(), std::string(f.erwartet))
            << f.schulart << " " << f.art << " " << f.code << " Stufe " << f.stufe << " " << f.klassenart << " "
            << f.schuljahr;
    }
}

// Every file the choice can name is a template of the table the shipped files are built from,
// and that template carries a row of the same shape (school type, kind, section, places and
// line counts), so the built file holds the marks the renderer fills.
TEST(VorlagenWahl, DateienStehenInDerVorlagentabelle)
{
    QString fehler;
    // The table text comes from the source tree. If VELTO_SOURCE_DIR is unset, the path begins at
    // "/data" and the load fails, and the ASSERT stops the test with the loader's message.
    const auto t = ladeVorlagenTabelle(
        qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
    ASSERT_TRUE(t) << fehler.toStdString();
    for (const Fall& f : faelle) {
        const auto w = VorlagenWahl(eingabe(f));
        // Rows that expect no template have nothing to look up.
        if (!w)
            continue;
        // The lookup is by file name, so a null result means the choice names a file that the
        // table never describes.
        const Vorlage* v = t->finde(w->vorlagenname);
        ASSERT_NE(v, nullptr) << w->vorlagenname.toStdString();
        // Each table row is ORed in, so one row of matching shape is enough. The kind is tested
        // with contains() because one row lists several kind letters.
        bool passt = false;
        for (const VorlagenZeile& z : v->zeilen)
            passt = passt
                    || (z.schulart == QLatin1String(f.schulart) && z.arten.contains(QLatin1String(f.art))
                        && z.abschnitt == w->formularabschnitt && z.dreiBloecke == w->dreiBemerkBloecke
                        && z.notenMarken == w->notenMarken && z.fachzeilen == w->fachzeilen
                        && z.zweigzeilen == w->zweigzeilen && z.zusatzzeilen == w->zusatzzeilen);
        EXPECT_TRUE(passt) << beschreibe(w).toStdString();
    }
    // Also checks every file VorlagenWahlDateien lists, including files that no row of faelle
    // reaches.
    for (const QString& datei : VorlagenWahlDateien())
        EXPECT_NE(t->finde(datei), nullptr) << datei.toStdString();
}

// The other way round: every row the template table describes (school type, kinds, class
// kind, grade range) is one the choice makes, so the two never drift apart.
TEST(VorlagenWahl, JedeZeileDerVorlagentabelleWirdGewaehlt)
{
    QString fehler;
    const auto t = ladeVorlagenTabelle(
        qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/data/program/Zeugnisse/Vorlagen.txt"), &fehler);
    ASSERT_TRUE(t) << fehler.toStdString();
    // The codes, forms and years the search tries for every table row. A row passes only if some
    // combination of these makes the choice return exactly that row.
    const QStringList codes = {"000", "1GB", "1GW", "1LB", "1SB", "1SH", "1KB", "100", "1XD", "1XZ"};
    const QStringList formulare = {"GYNJ_", "GYNZ_", "GY_Z_", "GY_J_", ""};
    const QStringList schuljahre = {"2016/17", "2010/11"};
    // Counts every row visited. The final check of more than 60 rows catches a table that loaded
    // nearly empty, which would otherwise pass without testing anything.
    int zeilen = 0;
    for (const Vorlage& v : t->vorlagen) {
        for (const VorlagenZeile& z : v.zeilen) {
            ++zeilen;
            // The template table names no class kind for the rows of UE classes.
            QStringList karten = {z.klassenart == QLatin1String("V") ? QString() : z.klassenart};
            if (z.klassenart.isEmpty())
                karten << QStringLiteral("UE");
            const QString e5 = z.klassenart == QLatin1String("V") ? QStringLiteral("1") : QStringLiteral("0");
            // The choice matches only when the file name and every shape field equal the row's own
            // values.
            const auto gleich = [&](const std::optional<VorlagenWahlErgebnis>& w) {
                return w && w->vorlagenname == v.datei && w->formularabschnitt == z.abschnitt
                       && w->dreiBemerkBloecke == z.dreiBloecke && w->notenMarken == z.notenMarken
                       && w->fachzeilen == z.fachzeilen && w->zweigzeilen == z.zweigzeilen
                       && w->zusatzzeilen == z.zusatzzeilen;
            };
            bool gefunden = false;
            // The search runs over each kind letter, each grade from stufeVon to stufeBis
            // inclusive, and every code, form, year and class kind. That is up to 10×5×2×2 = 200
            // calls per kind and grade. The short-circuiting || stops calling VorlagenWahl after
            // the first hit.
            for (QChar art : z.arten)
                for (int stufe = z.stufeVon; stufe <= z.stufeBis; ++stufe)
                    for (const QString& code : codes)
                        for (const QString& formular : formulare)
                            for (const QString& jahr : schuljahre)
                                for (const QString& kart : karten)
                                    gefunden = gefunden
                                               || gleich(VorlagenWahl(
                                                   {z.schulart, formular, QString(art), code, stufe, e5, kart, jahr}));
            // The message names the file, school type, kinds and class kind of the row no input
            // reached.
            EXPECT_TRUE(gefunden) << v.datei.toStdString() << " " << z.schulart.toStdString() << " "
                                  << z.arten.toStdString() << " " << z.klassenart.toStdString();
        }
    }
    EXPECT_GT(zeilen, 60);
}

TEST(VorlagenWahl, RaenderVerschiebenBisNull)
{
    // oben and links are the shifts; l, o, r and u are the expected left, top, right and bottom
    // margins.
    struct R {
        double oben, links;
        int l, o, r, u;
    };
    // One unit moves a margin by 567 and the opposite margin back by the same amount, so
    // left+right stays 2268 and top+bottom stays 1702. For example, links −1 gives left 1134−567 =
    // 567 and right 1701. For links −3, the left margin would be −567, is held at 0, and right
    // takes all 2268. For oben −2, top would be −283 and is held at 0, while bottom takes 1702.
    // For links 0.5, 283.5 is added and left ends at 1418, so right is the remaining 850.
    const R faelle[] = {
        {0, 0, 1134, 851, 1134, 851},   {0, -1, 567, 851, 1701, 851}, {0, -3, 0, 851, 2268, 851},
        {0, 3, 2268, 851, 0, 851},      {1, 0, 1134, 1418, 1134, 284}, {-2, 0.5, 1418, 0, 850, 1702},
    };
    for (const R& f : faelle) {
        // A fresh document each time, so that shifts from earlier cases do not add up.
        velto::richtext::Document d;
        d.setRandLinks(1134);
        d.setRandRechts(1134);
        d.setRandOben(851);
        d.setRandUnten(851);
        RaenderVerschieben(d, f.oben, f.links);
        EXPECT_EQ(d.RandLinks(), f.l) << f.oben << " " << f.links;
        EXPECT_EQ(d.RandOben(), f.o) << f.oben << " " << f.links;
        EXPECT_EQ(d.RandRechts(), f.r) << f.oben << " " << f.links;
        EXPECT_EQ(d.RandUnten(), f.u) << f.oben << " " << f.links;
    }
}


// Every template the build writes, empty, has as many pages as its design: the layout rules
// of the rich text (spacing between paragraphs and around tables, kept paragraphs) must not
// push a signature block or a last row onto a page of its own.
TEST(VorlagenWahl, JedeVorlageHatIhreSeitenzahl)
{
    // Page counts the empty built templates must lay out to. The list also holds files that none
    // of the choice cases above name, such as BemerkForm.rtf.
    const struct {
        const char* datei;
        int seiten;
    } vorlagen[] = {
        {"BemerkForm.rtf", 1}, {"JZGYMALT.rtf", 1}, {"JZGYMNEU.rtf", 1}, {"Noteninfo_GS4.rtf", 1},
        {"ZZGYMALT.rtf", 1}, {"ZZGYMNEU.rtf", 1}, {"Z_GS_J1.rtf", 2}, {"Z_GS_J2.rtf", 2}, {"Z_GS_J34.rtf",
        2}, {"Z_GS_U4.rtf", 2}, {"Z_GS_Z12.rtf", 2}, {"Z_GS_Z3.rtf", 2}, {"Z_RS_AAB.rtf", 1},
        {"Z_RS_A_B.rtf", 1}, {"Z_RS_J_B.rtf", 1}, {"Z_RS_Z_B.rtf", 1}, {"Z_SV_03A.rtf", 1}, {"Z_SV_03B.rtf",
        1}, {"Z_SV_03C.rtf", 1}, {"Z_SV_A_L.rtf", 1}, {"Z_SV_JB9.rtf", 2}, {"Z_SV_JBA.rtf", 2},
        {"Z_SV_JD1.rtf", 2}, {"Z_SV_JG1.rtf", 2}, {"Z_SV_JG9.rtf", 2}, {"Z_SV_JL3.rtf", 2}, {"Z_SV_JL5.rtf",
        1}, {"Z_SV_JL7.rtf", 1}, {"Z_SV_ZB0.rtf", 2}, {"Z_SV_ZD1.rtf", 2}, {"Z_SV_ZG1.rtf", 2},
        {"Z_SV_ZL3.rtf", 2}, {"Z_SV_ZL5.rtf", 1}, {"Z_SV_ZL7.rtf", 1}, {"Z_VSNA_B.rtf", 1}, {"Z_VSNE9B.rtf",
        1}, {"Z_VSNE_B.rtf", 1}, {"Z_VSNJ5B.rtf", 1}, {"Z_VSNJ7B.rtf", 1}, {"Z_VSNJ8B.rtf", 1},
        {"Z_VSNJ9B.rtf", 1}, {"Z_VSNZ5B.rtf", 1}, {"Z_VSNZ7B.rtf", 1}, {"Z_VSNZ8B.rtf", 1}, {"Z_VSNZ9B.rtf",
        1}, {"Z_VS_A0B.rtf", 1}, {"Z_VS_APB.rtf", 1}, {"Z_VS_AVB.rtf", 1}, {"Z_VS_AXB.rtf", 1},
        {"Z_VS_EUB.rtf", 1}, {"Z_VS_J0B.rtf", 1}, {"Z_VS_J3B.rtf", 2}, {"Z_VS_JPB.rtf", 1}, {"Z_VS_JUB.rtf",
        1}, {"Z_VS_JV2.rtf", 1}, {"Z_VS_JVB.rtf", 1}, {"Z_VS_JWG.rtf", 1}, {"Z_VS_U4B.rtf", 2},
        {"Z_VS_U_B.rtf", 1}, {"Z_VS_Z0B.rtf", 1}, {"Z_VS_Z3B.rtf", 2}, {"Z_VS_ZPB.rtf", 1}, {"Z_VS_ZUB.rtf",
        1}, {"Z_VS_ZVB.rtf", 1}, {"Z_VS_ZWG.rtf", 1}
    };
    // The built files are read from the program folder (VELTO_PROGRAM_DIR), not from the source
    // tree that the table text comes from.
    const QString ordner = qEnvironmentVariable("VELTO_PROGRAM_DIR") + QStringLiteral("/Zeugnisse/");
    for (const auto& v : vorlagen) {
        velto::richtext::Document d;
        // A file that fails to load stops the whole test, naming that file.
        ASSERT_TRUE(DateiLaden(d, ordner + QLatin1String(v.datei))) << v.datei;
        // SeitenZahl counts the pages of the loaded document's layout, where a block pushed onto
        // its own page would show up as an extra page.
        EXPECT_EQ(d.SeitenZahl(), v.seiten) << v.datei;
    }
}
