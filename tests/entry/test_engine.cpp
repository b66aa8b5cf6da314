// The display-free rules of the entry windows: layout from the settings, the space check,
// the catalogues of the remark fields, report-kind and subject-table changes, key filters
// and the transfer report's average and recommendation.
#include "entry/common/Eingaberegeln.h"
#include "entry/common/Fensterbeschreibung.h"
#include "entry/common/Platzpruefung.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Parses settings lines into a block through AbschnittAuswerten, so each test can build its
// settings inline.
F_Einst_Block block(const QStringList& zeilen)
{
    F_Einst_Block b;
    AbschnittAuswerten(zeilen, b);
    return b;
}

} // namespace

TEST(Layout, FieldsEndAtOneRightEdge)
{
    // Each line is width and space in cm, with a dot or a comma as separator: "8,2" gives 8 × 567
    // = 4536 twips of paper width and 2 × 567 = 1134 twips of height.
    const F_Einst_Block b = block({"10.0,3.0", "8,2", "8.2,2.5"});
    const QList<FeldGeometrie> g = FeldgroessenBerechnen(b, 3);
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].links, 0);
    EXPECT_EQ(g[0].breite, 5970);
    // "8,2": 8 cm wide, 2 cm of space.
    EXPECT_EQ(g[1].breite, 4836);
    // The fields are right-aligned on the first field's width of 5970, so the 4836-wide second
    // field starts at 5970 − 4836 = 1134.
    EXPECT_EQ(g[1].links, 1134);
    EXPECT_EQ(g[1].papierBreite, 4536);
    EXPECT_EQ(g[1].papierHoehe, 1134);
    EXPECT_DOUBLE_EQ(g[1].grenzeCm, 2.0);
    EXPECT_EQ(g[2].papierBreite, 4649); // 8.2 * 567 = 4649.4
    for (const FeldGeometrie& f : g)
        EXPECT_EQ(f.links + f.breite, 5970);
}

TEST(Layout, MissingSizeLineIsReported)
{
    QString fehler;
    // With only two size lines for three fields, no geometry is returned, and the message has to
    // contain 2, the zero-based number of the third field.
    EXPECT_TRUE(FeldgroessenBerechnen(block({"10,3", "8,2"}), 3, &fehler).isEmpty());
    EXPECT_TRUE(fehler.contains("2"));
}

TEST(Layout, ShippedSectionsDescribeEveryField)
{
    // The program folder's sections must size every field of their window.
    const char* quelle = std::getenv("VELTO_SOURCE_DIR");
    // Fails, and does not skip, when VELTO_SOURCE_DIR is unset.
    ASSERT_NE(quelle, nullptr);
    QFile f(QString::fromLocal8Bit(quelle) + "/data/program/F_Einstellung.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList alle = QString::fromUtf8(f.readAll()).split('\n');
    // Collects the trimmed lines after the header up to the next line starting with '['; if the
    // header is missing, i is -1 and the loop condition gives an empty list.
    auto abschnitt = [&](const QString& name) {
        QStringList z;
        const qsizetype i = alle.indexOf("[" + name + "]");
        for (qsizetype k = i + 1; i >= 0 && k < alle.size() && !alle.at(k).startsWith('['); ++k)
            z << alle.at(k).trimmed();
        return z;
    };
    // The ZZ12_JZ1 window is checked against two sections, so both must size all of its ten
    // fields.
    const struct {
        ZeugnisFenster fenster;
        const char* abschnitt;
    } faelle[] = {{ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_ZZ12_JZ1"},
                  {ZeugnisFenster::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_JZ2"},
                  {ZeugnisFenster::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34"},
                  {ZeugnisFenster::Zeugnis_G_UZ4, "Zeugnis_G_UZ4"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.abschnitt);
        const FensterBeschreibung* fb = EinstellungsFensterBeschreibung(fall.fenster);
        ASSERT_NE(fb, nullptr);
        const F_Einst_Block b = block(abschnitt(fall.abschnitt));
        EXPECT_EQ(FeldgroessenBerechnen(b, fb->feldAnzahl()).size(), fb->feldAnzahl());
        // Breiten must hold exactly one entry per field; surplus lines would also fail this check.
        EXPECT_EQ(b.Breiten.size(), fb->feldAnzahl());
        // Role keys name fields that carry the matching caption.
        if (auto n = RollenFeld(b, "englischIndex")) {
            EXPECT_EQ(fb->felder.at(*n).ueberschrift, "Englisch:");
        }
        if (auto n = RollenFeld(b, "indivLernentwicklungIndex")) {
            EXPECT_EQ(fb->felder.at(*n).ueberschrift, "Individuelle Lernentwicklung:");
        }
        if (auto n = RollenFeld(b, "zusEngagementIndex")) {
            EXPECT_EQ(fb->felder.at(*n).ueberschrift, "Zusätzliches Engagement");
        }
    }
}

TEST(Fenster, PagesAndFields)
{
    // ZZ3_JZ34 has eleven fields on two pages, with the second page starting at field 5, so fields
    // 4 and 10 fall on pages 0 and 1; ZeugnJ has no settings-driven description.
    const FensterBeschreibung* a = EinstellungsFensterBeschreibung(ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    const FensterBeschreibung* b = EinstellungsFensterBeschreibung(ZeugnisFenster::Zeugnis_G_ZZ12_JZ1);
    const FensterBeschreibung* c = EinstellungsFensterBeschreibung(ZeugnisFenster::Zeugnis_G_UZ4);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->feldAnzahl(), 11);
    EXPECT_EQ(b->feldAnzahl(), 10);
    EXPECT_EQ(c->feldAnzahl(), 10);
    EXPECT_TRUE(c->mitUebertritt);
    EXPECT_FALSE(a->mitUebertritt);
    EXPECT_EQ(a->ersterFeldAufSeite(0), 0);
    EXPECT_EQ(a->ersterFeldAufSeite(1), 5);
    EXPECT_EQ(a->seiteVon(4), 0);
    EXPECT_EQ(a->seiteVon(10), 1);
    EXPECT_EQ(EinstellungsFensterBeschreibung(ZeugnisFenster::ZeugnJ), nullptr);
    // Every field names itself in the spelling check.
    for (const FensterBeschreibung* f : {a, b, c})
        for (const BemerkungsfeldBeschreibung& feld : f->felder)
            EXPECT_FALSE(feld.pruefName.isEmpty()) << f->name.toStdString() << " " << feld.nr;
}

TEST(Fenster, CatalogueOfAField)
{
    const FensterBeschreibung& f = *EinstellungsFensterBeschreibung(ZeugnisFenster::Zeugnis_G_ZZ3_JZ34);
    // Role keys put fields 8 and 9 on catalogues 13 and 19. nullopt means a field without a
    // catalogue, while 0 is returned whenever the field is marked absent, even for field 2, which
    // has no catalogue otherwise.
    const F_Einst_Block b = block({"englischIndex=8", "indivLernentwicklungIndex=9"});
    struct Fall {
        int feld;
        const char* fsp;
        bool vorhanden;
        std::optional<int> katalog;
    };
    const Fall faelle[] = {
        {0, "3RD", true, 1},  {1, "3RD", true, 2},  {2, "3RD", true, std::nullopt}, {3, "3RD", true, 4},
        {3, "3RZ", true, 14}, {4, "3RD", true, 9},  {5, "3RD", true, 12},          {6, "3RD", true, std::nullopt},
        {7, "3RD", true, std::nullopt}, {8, "3RD", true, 13}, {9, "3RD", true, 19}, {10, "3RD", true, 0},
        {2, "3RD", false, 0}, {9, "3RD", false, 0},
    };
    for (const Fall& fall : faelle)
        EXPECT_EQ(KatalogFuerFeld(f, b, fall.feld, fall.fsp, fall.vorhanden), fall.katalog)
            << fall.feld << " " << fall.fsp;
    // A role value with a leading zero names no field here.
    EXPECT_EQ(KatalogFuerFeld(f, block({"englischIndex=08"}), 8, "3RD", true), 0);
}

TEST(Fenster, FieldThatSentencesGoTo)
{
    // With both roles set, indivLernentwicklungIndex gives the field, 9;
    // ggfErgänzendeBemerkungenIndex alone also works, and zusEngagementIndex alone gives 0.
    EXPECT_EQ(VoranstellFeld(block({"indivLernentwicklungIndex=9", "ggfErgänzendeBemerkungenIndex=8"}), 11), 9);
    EXPECT_EQ(VoranstellFeld(block({"ggfErgänzendeBemerkungenIndex=9"}), 10), 9);
    EXPECT_EQ(VoranstellFeld(block({"zusEngagementIndex=9"}), 10), 0);
    // A value that names no field of the window does not reach past its fields.
    EXPECT_EQ(VoranstellFeld(block({"indivLernentwicklungIndex=12"}), 10), 0);
    // A value that is not a number gives 0, just like a value beyond the field count.
    EXPECT_EQ(VoranstellFeld(block({"indivLernentwicklungIndex=x"}), 10), 0);
}

TEST(Layout, ScreenShareSize)
{
    // 15 twips per pixel: 1000 pixels are exactly 15000 twips, the last narrow screen.
    struct Fall {
        QSize platz;
        double twipsProPixel;
        QSize erwartet;
    };
    // Up to 15000 twips of width the share is 98% × 95%: 1000 × 700 gives 980 × 665. Wider screens
    // get 80% per side: 1001 gives 800.8, rounded to 801, and 700 gives 560.
    const Fall faelle[] = {
        {{1000, 700}, 15.0, {980, 665}},
        {{1001, 700}, 15.0, {801, 560}},
        {{1920, 1040}, 15.0, {1536, 832}},
        {{1280, 1000}, 11.25, {1254, 950}}, // 14400 twips at 128 dpi: still narrow
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(BildschirmanteilGroesse(f.platz, f.twipsProPixel), f.erwartet) << f.platz.width();
}

TEST(Platz, Boundaries)
{
    // Two cm is 1134 twips; the used space is shown in cm with a comma and two decimals.
    const Platzgrenze zwei = Platzgrenze::ausCm(2.0);
    struct Fall {
        int twips;
        bool passt;
        const char* text;
    };
    const Fall faelle[] = {
        {0, true, "von: 2,00cm, genutzt: 0,00"},
        {1134, true, "von: 2,00cm, genutzt: 2,00"}, // equal fits
        {1135, false, "von: 2,00cm, genutzt: 2,00"},
        {1400, false, "von: 2,00cm, genutzt: 2,47"},
    };
    for (const Fall& f : faelle) {
        const PlatzStand p = PlatzBerechnen(zwei, f.twips);
        EXPECT_EQ(p.passt, f.passt) << f.twips;
        EXPECT_EQ(p.text, f.text);
    }
    // Lines of the card: 8 lines are 3,39 cm.
    const PlatzStand z = PlatzBerechnen(Platzgrenze::ausZeilen(8), 709);
    // 709 / 567 = 1.2504 shows as "1,25". A limit of zero lines rejects even one twip, and ohne()
    // accepts any amount.
    EXPECT_EQ(z.text, "Platz im Zeugnis: 3,39cm, genutzt: 1,25");
    EXPECT_TRUE(z.passt);
    EXPECT_FALSE(PlatzBerechnen(Platzgrenze::ausZeilen(0), 1).passt);
    EXPECT_TRUE(PlatzBerechnen(Platzgrenze::ohne(), 100000).passt);
}

TEST(Platz, FirstOverfullFieldStopsTheCheck)
{
    // 567 twips exactly fills 1 cm; the field without a limit takes 99999, and field 2's 600 twips
    // is the first overflow, so the index is 2.
    const QList<Platzgrenze> g = {Platzgrenze::ausCm(1), Platzgrenze::ohne(), Platzgrenze::ausCm(1),
                                  Platzgrenze::ausCm(1)};
    QList<PlatzStand> stand;
    EXPECT_EQ(ErsterUeberfuellter(g, {567, 99999, 600, 9999}, &stand), 2);
    EXPECT_EQ(stand.size(), 3); // the fourth label is not refreshed
    EXPECT_EQ(ErsterUeberfuellter(g, {567, 99999, 567, 0}), -1);
}

TEST(Wechsel, ReportKind)
{
    struct Fall {
        const char* alt;
        const char* neu;
        int stufe;
        Wechselpruefung::Ergebnis ergebnis;
    };
    // A change of case only is Unveraendert; Z to U needs grade 4, and an empty kind or one longer
    // than one letter is refused.
    const Fall faelle[] = {
        {"Z", "z", 3, Wechselpruefung::Unveraendert}, {"Z", "j", 3, Wechselpruefung::Erlaubt},
        {"Z", "U", 3, Wechselpruefung::Abgelehnt},    {"Z", "U", 4, Wechselpruefung::Erlaubt},
        {"U", "Z", 4, Wechselpruefung::Erlaubt},      {"J", "", 2, Wechselpruefung::Abgelehnt},
        {"J", "ZJ", 4, Wechselpruefung::Abgelehnt},   {"J", "A", 4, Wechselpruefung::Abgelehnt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZeugnisartPruefen(f.alt, f.neu, f.stufe).ergebnis, f.ergebnis) << f.alt << "->" << f.neu;
    const Wechselpruefung w = ZeugnisartPruefen("Z", "U", 3);
    EXPECT_EQ(w.meldung, "Von Zeugnisart Z nur Änderung nach \r\nZJ erlaubt!");
    EXPECT_EQ(w.titel, "Ändern der Zeugnisart");
    // The school-type argument is taken as written, trailing blank included, as in "VS ".
    for (const char* s : {"BS", "VS ", "SVS", "RS"})
        EXPECT_TRUE(ZeugnisartEingebbar(s)) << s;
    EXPECT_FALSE(ZeugnisartEingebbar("GS"));
}

TEST(Wechsel, SubjectTable)
{
    // The new table must match an entry of the allowed list exactly: " 3RD" with a leading blank
    // is refused, and for VS a missing list refuses any change.
    const std::optional<QString> liste = QString("1RD, 3RD");
    EXPECT_EQ(FaecherspiegelPruefen("VS", liste, "1RD", "3RD").ergebnis, Wechselpruefung::Erlaubt);
    EXPECT_EQ(FaecherspiegelPruefen("VS", liste, "3RD", "3RD").ergebnis, Wechselpruefung::Unveraendert);
    const Wechselpruefung nein = FaecherspiegelPruefen("VS", liste, "1RD", "2RZ");
    EXPECT_EQ(nein.ergebnis, Wechselpruefung::Abgelehnt);
    EXPECT_EQ(nein.meldung, "Nur Fächerspiegel 1RD, 3RD erlaubt!");
    EXPECT_EQ(FaecherspiegelPruefen("VS", liste, "1RD", " 3RD").ergebnis, Wechselpruefung::Abgelehnt);
    EXPECT_EQ(FaecherspiegelPruefen("VS", std::nullopt, "1RD", "3RD").ergebnis, Wechselpruefung::Abgelehnt);
    // Other school types leave the check to the mask.
    EXPECT_EQ(FaecherspiegelPruefen("RS", std::nullopt, "1RD", "2RZ").ergebnis, Wechselpruefung::Erlaubt);
}

TEST(Tasten, GradeAndCodeBoxes)
{
    // Grades take the digits 1 to 6, '-', '.' and the lower-case i and k; 0, 7, upper case, blank
    // and comma are refused.
    for (QChar c : QString("123456-.ik"))
        EXPECT_TRUE(NotenZeichen(c)) << c.toLatin1();
    for (QChar c : QString("07IKa ,"))
        EXPECT_FALSE(NotenZeichen(c)) << c.toLatin1();

    // Allowed letters come back in upper case. Z takes g but not N, J takes n but not G, U takes
    // x, and the sport box keeps '-' as it is.
    EXPECT_EQ(KlassenzielZeichen("Z", 'g'), QChar('G'));
    EXPECT_EQ(KlassenzielZeichen("Z", 'N'), std::nullopt);
    EXPECT_EQ(KlassenzielZeichen("J", 'n'), QChar('N'));
    EXPECT_EQ(KlassenzielZeichen("J", 'G'), std::nullopt);
    EXPECT_EQ(KlassenzielZeichen("U", 'x'), QChar('X'));
    EXPECT_EQ(SportZeichen('t'), QChar('T'));
    EXPECT_EQ(SportZeichen('-'), QChar('-'));
    EXPECT_EQ(SportZeichen('B'), std::nullopt);
}

TEST(Uebertritt, AverageAndRecommendation)
{
    // (2 + 2 + 3) / 3 = 2.333 gives "2,33". A dot, a letter or a two-character grade gives "---".
    EXPECT_EQ(DreierSchnitt("2", "2", "3"), "2,33");
    EXPECT_EQ(DreierSchnitt("3", "3", "2"), "2,66"); // truncated, not rounded
    EXPECT_EQ(DreierSchnitt("1", "1", "1"), "1,00");
    EXPECT_EQ(DreierSchnitt("6", "6", "6"), "6,00");
    EXPECT_EQ(DreierSchnitt(".", "2", "2"), "---");
    EXPECT_EQ(DreierSchnitt("k", "2", "2"), "---");
    EXPECT_EQ(DreierSchnitt("22", "2", "2"), "---");

    // Either separator is accepted and blanks are trimmed; only one digit, a comma and two digits
    // are stored, anything else becomes four blanks, as "12,33" and "2,3" show.
    EXPECT_EQ(DurchschnittZumSpeichern("2,33"), "2,33");
    EXPECT_EQ(DurchschnittZumSpeichern("2.33"), "2,33");
    EXPECT_EQ(DurchschnittZumSpeichern(" 2,33 "), "2,33");
    for (const char* nichts : {"---", "", "2,3", "abc", "12,33"})
        EXPECT_EQ(DurchschnittZumSpeichern(nichts), "    ") << nichts;

    // Blank and "-" mean no school (0), "2" maps to 2 and "3" to -1, which is written back as "-".
    EXPECT_EQ(ZielschuleAusEignung(" "), 0);
    EXPECT_EQ(ZielschuleAusEignung("-"), 0);
    EXPECT_EQ(ZielschuleAusEignung("2"), 2);
    EXPECT_EQ(ZielschuleAusEignung("3"), -1);
    EXPECT_EQ(EignungAusZielschule(-1), "-");
    EXPECT_EQ(EignungAusZielschule(1), "1");
}

TEST(WoerterFuerTrenndatei, ScanOfARemarkText)
{
    const QStringList bekannt = {"Kim", "liest"};
    // The predicate stands in for the dictionary lookup, so only words outside bekannt are listed.
    auto woerter = [&](const QString& text) {
        return WoerterFuerTrenndatei(text, [&](const QString& w) { return bekannt.contains(w); });
    };
    struct Fall {
        QString text;
        QStringList erwartet;
    };
    const Fall faelle[] = {
        // Known words are left out; punctuation is taken off; the last word counts whole.
        {"Kim liest Geschichten, Gedichte.", {"Geschichten", "Gedichte"}},
        {"Kim liest gern", {"gern"}},
        // A one-letter word at the very end is not listed; two letters are, and one letter
        // before the end is.
        {"Kim liest x", {}},
        {"Kim liest ab", {"ab"}},
        {"x liest", {"x"}},
        {"x", {"x"}}, // the scan looks at the text once at least
        // A word twice once; upper and lower case count apart.
        {"Lesen lesen Lesen", {"Lesen", "lesen"}},
        // A line break ends a word, also without a blank.
        {"Rechnen\r\nSchreiben", {"Rechnen", "Schreiben"}},
        {"Rechnen\nSchreiben", {"Rechnen", "Schreiben"}},
        // Optional hyphens and marks are cleaned before the scan.
        {QString("Recht%1schreibung").arg(QChar(31)), {"Rechtschreibung"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(woerter(f.text), f.erwartet) << f.text.toStdString();
}
