// What the windows with remark fields in cm of the verbal and special-school tracks show,
// take and save, as one table per point: fields and pages, hidden fields, catalogues,
// settings sections, default texts, kind changes, class-goal, sport and grade keys and the
// subject-table box.
#include "entry/support/FoerderBeschreibung.h"
#include "entry/verbal/VerbalBeschreibung.h"
#include "records/dienste/FEinstellung.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Looks the window up in the verbal descriptions first and then in the learning-support ones. A
// window that neither knows records a failure through EXPECT_NE. The last two checks of
// FieldsPagesAndCatalogues show that ZeugnLB3 exists only in the second table and ZeugnGJ1 only in
// the first.
const GenBBeschreibung& art(ZeugnisFenster f)
{
    const GenBBeschreibung* d = VerbalBeschreibung(f);
    if (!d)
        d = FoerderBeschreibung(f);
    EXPECT_NE(d, nullptr);
    return *d;
}

// These are the five windows the tables below cover. The seiteMerken check walks them all.
const ZeugnisFenster alle[] = {ZeugnisFenster::ZeugnGJ1, ZeugnisFenster::ZeugnGB, ZeugnisFenster::ZeugnGW,
                               ZeugnisFenster::ZeugnLB3, ZeugnisFenster::ZeugnGJ2};

// Joins each field's page number in field order. For example, nine fields on pages
// 0,0,0,0,0,1,1,1,1 give "000001111". The string reads unambiguously only while every page number
// is a single digit.
QString seiten(const GenBBeschreibung& d)
{
    QString s;
    for (const BemerkungsfeldBeschreibung& f : d.beschreibung.felder)
        s += QString::number(f.seite);
    return s;
}

// F1 per field: the catalogue, "-" for a field without modules; the subject table "1RZ"
// selects the catalogues for German as a second language where a field has them.
QString kataloge(const GenBBeschreibung& d, const QString& fsp)
{
    QStringList k;
    // An empty settings block is passed, so each result depends only on the description, the field
    // index and the subject table `fsp`.
    const F_Einst_Block leer;
    for (int i = 0; i < d.feldAnzahl(); ++i) {
        const std::optional<int> n = KatalogFuerFeld(d.beschreibung, leer, i, fsp, true);
        // An empty optional becomes "-". For example, ZeugnGJ1 with "SLB" gives "1 2 - 4 9 12 - -
        // 19", where fields 2, 6 and 7 have no catalogue.
        k << (n ? QString::number(*n) : QStringLiteral("-"));
    }
    return k.join(' ');
}

} // namespace

TEST(VerbalFenster, FieldsPagesAndCatalogues)
{
    const struct {
        ZeugnisFenster f;
        const char* seiten;
        QList<int> versteckt;
        int satzFeld;
        const char* kataloge;
        const char* katalogeDaZ;
    } faelle[] = {
        {ZeugnisFenster::ZeugnGJ1, "000001111", {}, 8, "1 2 - 4 9 12 - - 19", "1 2 - 14 9 12 - - 19"},
        {ZeugnisFenster::ZeugnGB, "000001111", {}, 8, "1 2 - 4 9 12 - - 19", "1 2 - 4 9 12 - - 19"},
        {ZeugnisFenster::ZeugnGW, "0000111", {}, 6, "1 2 - 4 9 12 -", "1 2 - 4 9 12 -"},
        {ZeugnisFenster::ZeugnLB3, "00001111", {2}, 7, "1 2 - 4 9 12 - 19", "1 2 - 4 9 12 - 19"},
        {ZeugnisFenster::ZeugnGJ2, "0000000011111", {2, 11}, 12, "1 2 0 4 5 6 7 8 9 10 11 12 19",
         "1 2 0 14 15 16 17 18 9 10 11 12 19"},
    };
    for (const auto& fall : faelle) {
        const GenBBeschreibung& d = art(fall.f);
        // Failures inside the loop are labelled with the window's name.
        SCOPED_TRACE(d.beschreibung.name.toStdString());
        EXPECT_EQ(d.beschreibung.name, ZeugnisFensterName(fall.f));
        EXPECT_EQ(seiten(d), fall.seiten);
        QList<int> verborgen;
        for (const BemerkungsfeldBeschreibung& b : d.beschreibung.felder)
            if (b.verborgen)
                verborgen << b.nr;
        EXPECT_EQ(verborgen, fall.versteckt);
        // In every row satzFeld is the last field. ZeugnGJ1 has 9 fields and gives 8, ZeugnGW has
        // 7 and gives 6, ZeugnLB3 has 8 and gives 7, and ZeugnGJ2 has 13 and gives 12.
        EXPECT_EQ(d.satzFeld(), fall.satzFeld);
        EXPECT_FALSE(d.beschreibung.satzMitLeerzeichen);
        EXPECT_TRUE(d.beschreibung.codesMerken);
        EXPECT_EQ(kataloge(d, "SLB"), fall.kataloge);
        EXPECT_EQ(kataloge(d, "1RZ"), fall.katalogeDaZ);
        // Each field's nr must equal its index in felder, so a field number can be used directly
        // as a list position.
        for (int i = 0; i < d.feldAnzahl(); ++i)
            EXPECT_EQ(d.beschreibung.felder.at(i).nr, i);
    }
    // The hidden religion field of the graded windows is not bounded by the card; the hidden
    // Heimat- und Sachunterricht field of ZeugnGJ2 is.
    EXPECT_TRUE(art(ZeugnisFenster::ZeugnLB3).beschreibung.felder.at(2).ohnePlatzgrenze);
    // ZeugnGJ2 has two hidden fields, 2 and 11. Only field 2 is exempt from the space limit.
    EXPECT_TRUE(art(ZeugnisFenster::ZeugnGJ2).beschreibung.felder.at(2).ohnePlatzgrenze);
    EXPECT_FALSE(art(ZeugnisFenster::ZeugnGJ2).beschreibung.felder.at(11).ohnePlatzgrenze);
    EXPECT_EQ(art(ZeugnisFenster::ZeugnGJ1).beschreibung.felder.at(8).pruefName, "Individuelle Lernfortschritte...");
    EXPECT_EQ(art(ZeugnisFenster::ZeugnGW).beschreibung.felder.at(4).pruefName, "Wohnen/Wohntraining");
    // These two lines confirm that each window comes from exactly one of the two lookup tables
    // used by art().
    EXPECT_EQ(VerbalBeschreibung(ZeugnisFenster::ZeugnLB3), nullptr);
    EXPECT_EQ(FoerderBeschreibung(ZeugnisFenster::ZeugnGJ1), nullptr);
}

// The test reads the settings file shipped under VELTO_SOURCE_DIR. If the variable is unset or the
// file cannot be opened, the test stops at once.
TEST(VerbalFenster, SettingsSectionsSizeEveryField)
{
    const char* quelle = std::getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(quelle, nullptr);
    QFile datei(QString::fromLocal8Bit(quelle) + "/data/program/F_Einstellung.txt");
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The text is split on '\n' only. A trailing '\r' from CRLF lines is removed later by
    // trimmed().
    const QStringList zeilen = QString::fromUtf8(datei.readAll()).split('\n');
    // Finds the line "[name]" and collects the trimmed lines up to the next line starting with '['
    // or up to the end. If the section is missing, i is -1: a failure is recorded, the i >= 0
    // guard skips the loop, and an empty block is parsed.
    auto block = [&](const QString& name) {
        QStringList z;
        const qsizetype i = zeilen.indexOf("[" + name + "]");
        EXPECT_GE(i, 0) << name.toStdString();
        for (qsizetype k = i + 1; i >= 0 && k < zeilen.size() && !zeilen.at(k).startsWith('['); ++k)
            z << zeilen.at(k).trimmed();
        F_Einst_Block b;
        AbschnittAuswerten(z, b);
        return b;
    };
    // Each row gives the section chosen for the special-school type and the one chosen for "VS".
    // ZeugnGJ1 and ZeugnGJ2 read ZeugnLB1 and ZeugnLB2 for the special school. The other windows
    // use their own name for both.
    const struct {
        ZeugnisFenster f;
        const char* svs;
        const char* sonst;
    } faelle[] = {{ZeugnisFenster::ZeugnGJ1, "ZeugnLB1", "ZeugnGJ1"}, {ZeugnisFenster::ZeugnGB, "ZeugnGB", "ZeugnGB"},
                  {ZeugnisFenster::ZeugnGW, "ZeugnGW", "ZeugnGW"},    {ZeugnisFenster::ZeugnLB3, "ZeugnLB3", "ZeugnLB3"},
                  {ZeugnisFenster::ZeugnGJ2, "ZeugnLB2", "ZeugnGJ2"}};
    for (const auto& fall : faelle) {
        const GenBBeschreibung& d = art(fall.f);
        SCOPED_TRACE(d.beschreibung.name.toStdString());
        // The special-school type is passed with surrounding blanks and "VS" without them, and
        // both are expected to select a section.
        EXPECT_EQ(GenBAbschnitt(d, " SVS "), fall.svs);
        EXPECT_EQ(GenBAbschnitt(d, "VS"), fall.sonst);
        for (const char* name : {fall.svs, fall.sonst}) {
            const F_Einst_Block b = block(name);
            // Every section named for a window must yield exactly one size per field.
            EXPECT_EQ(FeldgroessenBerechnen(b, d.feldAnzahl()).size(), d.feldAnzahl()) << name;
        }
        // One pair short: the window refuses to open rather than guess a field's space.
        F_Einst_Block kurz = block(fall.svs);
        // Dropping the last width and height leaves one pair short. The expected result is an
        // empty list together with a non-empty error text.
        kurz.Breiten.removeLast();
        kurz.Hoehen.removeLast();
        QString fehler;
        EXPECT_TRUE(FeldgroessenBerechnen(kurz, d.feldAnzahl(), &fehler).isEmpty());
        EXPECT_FALSE(fehler.isEmpty());
    }
}

// GenBGenerierterText writes each line followed by one blank, so {"L1","L2"} gives "L1 L2 ". A "1"
// in both flags adds the sentence about reading and spelling. "1" with " " adds the spelling
// sentence instead. Blanks in both flags with no lines give "".
TEST(VerbalFenster, DefaultTexts)
{
    const QString g = GenBGenerierterText({"L1", "L2"}, "0", "0");
    EXPECT_EQ(g, "L1 L2 ");
    EXPECT_EQ(GenBGenerierterText({}, "1", "1"),
              "Die Leistungen im Lesen und Rechtschreiben wurden zurückhaltend bewertet.");
    EXPECT_EQ(GenBGenerierterText({"L"}, "1", " "), "L Die Rechtschreibleistungen wurden nicht bewertet.");
    EXPECT_EQ(GenBGenerierterText({}, " ", " "), "");

    const GenBBeschreibung& gj1 = art(ZeugnisFenster::ZeugnGJ1);
    // The generated text appears only in the satzFeld of each window (8 in ZeugnGJ1, 6 in ZeugnGW,
    // 12 in ZeugnGJ2), placed ahead of " -/-". That is why "L1 L2 " plus " -/-" shows two blanks.
    // Other fields get only " -/-" or their window's lead sentence.
    EXPECT_EQ(GenBStandardText(gj1, 0, "Z", g), " -/-");
    EXPECT_EQ(GenBStandardText(gj1, 8, "Z", g), "L1 L2  -/-"); // two blanks before the dash
    EXPECT_EQ(GenBStandardText(gj1, 8, "Z", ""), " -/-");
    EXPECT_EQ(GenBStandardText(art(ZeugnisFenster::ZeugnGW), 6, "J", g), "L1 L2  -/-");
    const GenBBeschreibung& gj2 = art(ZeugnisFenster::ZeugnGJ2);
    // The lead sentences of ZeugnGJ2 fields 0 and 1 keep a blank before the full stop where the
    // grading word goes, so the check expects "insgesamt  .".
    EXPECT_EQ(GenBStandardText(gj2, 0, "Z", g), "Das Sozialverhalten ist insgesamt  . -/-");
    EXPECT_EQ(GenBStandardText(gj2, 1, "J", g), "Das Lern- und Arbeitsverhalten war insgesamt  . -/-");
    EXPECT_EQ(GenBStandardText(gj2, 12, "J", g), "L1 L2  -/-");
    EXPECT_EQ(GenBStandardText(art(ZeugnisFenster::ZeugnLB3), 0, "Z", g), " -/-");
}

// Each row gives a window, a school type, a grade, the old and new kind, the expected result, and
// the kind list a refusal names. The lower-case "j" row for ZeugnGJ1 is allowed, and the
// lower-case "u" row for ZeugnLB3 is refused with the same list as "U".
TEST(VerbalFenster, ReportKindChanges)
{
    const struct {
        ZeugnisFenster f;
        const char* schulart;
        int stufe;
        const char* alt;
        const char* neu;
        Wechselpruefung::Ergebnis erwartet;
        const char* genannt; // the kinds the refusal names
    } faelle[] = {
        {ZeugnisFenster::ZeugnGJ1, "SVS", 2, "Z", "j", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGJ1, "SVS", 3, "Z", "J", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGJ1, "SVS", 2, "Z", "A", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGJ1, "SVS", 1, "J", "Z", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGJ1, "SVS", 1, "J", "J", Wechselpruefung::Unveraendert, ""},
        {ZeugnisFenster::ZeugnGB, "SVS", 3, "Z", "J", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGB, "SVS", 5, "J", "Z", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGW, "SVS", 8, "J", "A", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGW, "SVS", 8, "Z", "J", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGW, "RS", 8, "Z", "J", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGW, "SVS", 8, "A", "J", Wechselpruefung::Abgelehnt, ""},
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "Z", "J", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnLB3, "SVS", 4, "J", "Z", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnLB3, "SVS", 4, "U", "J", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnLB3, "SVS", 4, "Z", "A", Wechselpruefung::Abgelehnt, "U,J"},
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "J", "A", Wechselpruefung::Abgelehnt, "U, Z"},
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "U", "A", Wechselpruefung::Abgelehnt, "Z, J"},
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "A", "Z", Wechselpruefung::Abgelehnt, ""},
        // Kind U in grade 3 is refused by the rules, with the list they name.
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "J", "u", Wechselpruefung::Abgelehnt, "U, Z"},
        {ZeugnisFenster::ZeugnLB3, "SVS", 3, "Z", "U", Wechselpruefung::Abgelehnt, "U,J"},
        // In grade 4 the rules admit it, but no window would open the pupil again: refused
        // too, naming only the kind that is open.
        {ZeugnisFenster::ZeugnLB3, "SVS", 4, "J", "U", Wechselpruefung::Abgelehnt, "Z"},
        {ZeugnisFenster::ZeugnLB3, "SVS", 4, "Z", "U", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGJ2, "VS", 2, "Z", "J", Wechselpruefung::Erlaubt, ""},
        {ZeugnisFenster::ZeugnGJ2, "VS", 3, "Z", "J", Wechselpruefung::Abgelehnt, "J"},
        {ZeugnisFenster::ZeugnGJ2, "VS", 3, "J", "U", Wechselpruefung::Abgelehnt, "Z"},
        {ZeugnisFenster::ZeugnGJ2, "VS", 2, "U", "J", Wechselpruefung::Abgelehnt, ""},
    };
    for (const auto& fall : faelle) {
        const GenBBeschreibung& d = art(fall.f);
        // The trace names the window and the attempted change, for example "ZeugnLB3 J->u".
        SCOPED_TRACE(d.beschreibung.name.toStdString() + " " + fall.alt + "->" + fall.neu);
        WechselLage lage;
        lage.schulart = fall.schulart;
        lage.jahrgangsstufe = fall.stufe;
        // The verdict depends on the school type and grade in `lage` as well as both kinds. For
        // example, ZeugnGW Z->J in grade 8 is allowed for "SVS" but refused for "RS".
        const Wechselpruefung w = d.beschreibung.zeugnisartWechsel(lage, fall.alt, fall.neu);
        EXPECT_EQ(w.ergebnis, fall.erwartet);
        // Title and message are checked only for refusals. With an empty list, as in the rows
        // starting from "A", the message reads "nach \r\n erlaubt!".
        if (fall.erwartet == Wechselpruefung::Abgelehnt) {
            EXPECT_EQ(w.titel, "Ändern der Zeugnisart");
            EXPECT_EQ(w.meldung, QString("von Zeugnisart: ") + fall.alt + " nur Änderung nach \r\n" + fall.genannt
                                     + " erlaubt!");
        }
    }
    // The grade-2 reset of ZeugnGJ1 empties fields 2 to 8 (the window asks first).
    const GenBBeschreibung& gj1 = art(ZeugnisFenster::ZeugnGJ1);
    // Only ZeugnGJ1 changing from Z to J in grade 2 yields fields to reset. Grade 1, the reverse
    // change, and the other three windows tested yield none.
    EXPECT_EQ(GenBRuecksetzFelder(gj1, "Z", "J", 2), (QList<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(GenBRuecksetzFelder(gj1, "Z", "J", 1).isEmpty());
    EXPECT_TRUE(GenBRuecksetzFelder(gj1, "J", "Z", 2).isEmpty());
    for (ZeugnisFenster f : {ZeugnisFenster::ZeugnGB, ZeugnisFenster::ZeugnGW, ZeugnisFenster::ZeugnGJ2})
        EXPECT_TRUE(GenBRuecksetzFelder(art(f), "Z", "J", 2).isEmpty());
}

TEST(VerbalFenster, KeyBoxes)
{
    // Feeds each key of `tasten` through the check and keeps what comes back. Refused keys vanish,
    // and accepted ones may be changed: for ZeugnGJ1 and kind Z, "bgsnvtx-" gives "BGS-", so the
    // accepted keys return in upper case.
    auto taken = [](const GenBBeschreibung& d, const QString& art, const QString& tasten, auto pruefe) {
        QString s;
        for (QChar c : tasten)
            if (const std::optional<QChar> r = pruefe(d, art, c))
                s += *r;
        return s;
    };
    // Through the boxes of the description, as the window takes the keys.
    auto box = [](const GenBBeschreibung& d, const char* name) {
        for (const SchluesselfeldBeschreibung& s : d.beschreibung.schluessel)
            if (s.name == name)
                return s.zeichen;
        ADD_FAILURE() << name;
        return SchluesselfeldBeschreibung().zeichen;
    };
    // ziel and sport apply the named box's check to a report kind and one typed character.
    auto ziel = [&](const GenBBeschreibung& d, const QString& a, QChar c) { return box(d, "Klassenziel")(a, c); };
    auto sport = [&](const GenBBeschreibung& d, const QString& a, QChar c) { return box(d, "SportBefr")(a, c); };
    const QString tasten = "bgsnvtx-";
    const struct {
        ZeugnisFenster f;
        const char* zielZ;
        const char* zielJ;
        const char* sport;
    } faelle[] = {
        {ZeugnisFenster::ZeugnGJ1, "BGS-", "N-", "VT-"}, {ZeugnisFenster::ZeugnGB, "N-", "N-", "VT-"},
        {ZeugnisFenster::ZeugnGW, "N-", "N-", "VT-"},    {ZeugnisFenster::ZeugnLB3, "GN-", "GN-", "V-"},
        {ZeugnisFenster::ZeugnGJ2, "BGS-", "N-", "VT-"},
    };
    for (const auto& fall : faelle) {
        const GenBBeschreibung& d = art(fall.f);
        SCOPED_TRACE(d.beschreibung.name.toStdString());
        // The class-goal box is checked under both kinds, the sport box under kind Z only.
        // ZeugnLB3 differs from the others: it takes "G" and "N" under either kind and only "V"
        // for sport.
        EXPECT_EQ(taken(d, "Z", tasten, ziel), fall.zielZ);
        EXPECT_EQ(taken(d, "J", tasten, ziel), fall.zielJ);
        EXPECT_EQ(taken(d, "Z", tasten, sport), fall.sport);
    }
    // The grade boxes' own keys: ZeugnLB3 takes lower-case "k" and no "i", the grade-2 window
    // both in lower case.
    auto noten = [](const GenBBeschreibung& d) {
        QString s;
        for (QChar c : QStringLiteral("0123456789iIkK-.x"))
            if (d.beschreibung.notenZeichen.contains(c))
                s += c;
        return s;
    };
    EXPECT_EQ(noten(art(ZeugnisFenster::ZeugnLB3)), "123456k-.");
    EXPECT_EQ(noten(art(ZeugnisFenster::ZeugnGJ2)), "123456ik-.");
    // Grade box k edits character k + 1 of the grade string with mask field k + 3.
    for (ZeugnisFenster f : {ZeugnisFenster::ZeugnLB3, ZeugnisFenster::ZeugnGJ2}) {
        const QList<NotenfeldBeschreibung>& n = art(f).beschreibung.noten;
        ASSERT_EQ(n.size(), 8);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(n.at(k).pos, k);
            EXPECT_EQ(n.at(k).maskenFeld, k + 3);
            EXPECT_EQ(n.at(k).seite, k < 2 ? 0 : 1);
        }
    }
    EXPECT_TRUE(art(ZeugnisFenster::ZeugnGB).beschreibung.noten.isEmpty());
    // The page is handed on by ZeugnGJ1 and ZeugnGJ2 only.
    for (ZeugnisFenster f : alle)
        EXPECT_EQ(art(f).beschreibung.seiteMerken, f == ZeugnisFenster::ZeugnGJ1 || f == ZeugnisFenster::ZeugnGJ2);
}

// Each row tries changing the subject-table code from `alt` to `neu` under a school type. Case
// counts here: "2RD" to "2rd" is refused, unlike the report kinds. The allowed codes depend on the
// school type, as the two ZeugnGJ1 rows under "VS" and "SVS" show.
TEST(VerbalFenster, SubjectTableBox)
{
    const struct {
        ZeugnisFenster f;
        const char* schulart;
        const char* alt;
        const char* neu;
        Wechselpruefung::Ergebnis erwartet;
    } faelle[] = {
        {ZeugnisFenster::ZeugnGJ1, "VS", "1RD", "1RZ", Wechselpruefung::Erlaubt},
        {ZeugnisFenster::ZeugnGJ1, "VS", "1RD", "SLB", Wechselpruefung::Abgelehnt},
        {ZeugnisFenster::ZeugnGJ1, "SVS", "SLB", "SGB", Wechselpruefung::Erlaubt},
        {ZeugnisFenster::ZeugnGB, "VS", "SGB", "XYZ", Wechselpruefung::Erlaubt},
        {ZeugnisFenster::ZeugnGJ2, "SVS", "2RD", "2rd", Wechselpruefung::Abgelehnt},
        {ZeugnisFenster::ZeugnGJ2, "SVS", "2RD", "000", Wechselpruefung::Erlaubt},
        // A stored code outside the list is left alone while it is not changed.
        {ZeugnisFenster::ZeugnGJ2, "SVS", "SLB", "SLB", Wechselpruefung::Unveraendert},
        // ZeugnLB3 takes a code only from the key list; typing changes nothing.
        {ZeugnisFenster::ZeugnLB3, "SVS", "SLB", "SGB", Wechselpruefung::Unveraendert},
    };
    for (const auto& fall : faelle) {
        const GenBBeschreibung& d = art(fall.f);
        SCOPED_TRACE(d.beschreibung.name.toStdString() + " " + fall.neu);
        WechselLage lage;
        lage.schulart = fall.schulart;
        const Wechselpruefung w = d.beschreibung.faecherspiegelWechsel(lage, fall.alt, fall.neu);
        EXPECT_EQ(w.ergebnis, fall.erwartet);
        // Every refusal message must begin with "Nur Fächerspiegel ".
        if (w.ergebnis == Wechselpruefung::Abgelehnt) {
            EXPECT_TRUE(w.meldung.startsWith("Nur Fächerspiegel ")) << w.meldung.toStdString();
        }
    }
    // For ZeugnGJ2 under "VS", the refusal lists the allowed codes joined by " oder ": 2RD, 2RZ
    // and 000.
    EXPECT_EQ(GenBFaecherspiegelPruefen(art(ZeugnisFenster::ZeugnGJ2), "VS", "2RD", "1RD").meldung,
              "Nur Fächerspiegel 2RD oder 2RZ oder 000 erlaubt!");
}
