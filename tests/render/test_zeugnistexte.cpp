// The text routines behind a card's marks: dates, names, grades and averages, fillers, and
// the words for coded record fields.
#include "records/VlGlobal.h"
#include "render/Zeugnistexte.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::render;

namespace {
// Test literals hold non-ASCII letters (ä, Ö, the en dash), so they are decoded as UTF-8; without
// this the comparisons on those strings would fail.
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

TEST(Zeugnistexte, DatumImDruck)
{
    // Dates come as eight characters: day, month, year. Blank or empty input gives an empty
    // string. A month outside 01 to 12, or one that is not digits, leaves the month word empty,
    // hence the double space in "1.  2010", while the year is copied as written ("201x").
    const QList<QPair<const char*, const char*>> faelle = {
        {"05032024", "5. März 2024"},      {"15102024", "15. Oktober 2024"}, {"01092023", "1. September 2023"},
        {"01012010", "1. Januar 2010"},    {"15122009", "15. Dezember 2009"}, {"        ", ""},
        {"", ""},                          {"01132010", "1.  2010"},          {"0100201x", "1.  201x"},
        {"01ab2010", "1.  2010"},
    };
    for (const auto& [datum, text] : faelle)
        EXPECT_EQ(DatumText(u(datum)), u(text)) << datum;
    // Month 0 falls outside the month names and gives a null string.
    EXPECT_EQ(Monatsname(0), QString());
    EXPECT_EQ(Monatsname(9), u("September"));
}

TEST(Zeugnistexte, Namenszeile)
{
    struct F {
        const char *vornamen, *rufname, *vor, *familie;
        int nurRufname, gesperrt;
        const char* text;
    };
    // With gesperrt set, the family name is letter-spaced and set off by three spaces. nurRufname
    // replaces all given names with the call name. The "jun." set below appears in no expected
    // line.
    const F faelle[] = {
        {"Anna Maria", "Anna", "", "Ott", 0, 1, "Anna Maria   O t t"},
        {"Anna Maria", "Anna", "von", "Ott", 1, 0, "Anna von Ott"},
        {"Anna Maria", "Anna", "von der", "Ott", 0, 0, "Anna Maria von der Ott"},
        {"Jan", "Jan", "", "Öz", 1, 1, "Jan   Ö z"},
    };
    for (const F& f : faelle) {
        SchuelerSatz s;
        s.setText(SchuelerSatz::VORNAMEN, u(f.vornamen));
        s.setText(SchuelerSatz::RUFNAME, u(f.rufname));
        s.setText(SchuelerSatz::VORANGESTELLT, u(f.vor));
        s.setText(SchuelerSatz::FAMILIENNAME, u(f.familie));
        s.setText(SchuelerSatz::NACHGESTELLT, u("jun."));
        EXPECT_EQ(NamenszeileBilden(s, f.nurRufname, f.gesperrt), u(f.text)) << f.text;
    }
    SchuelerSatz s;
    s.setText(SchuelerSatz::GEBURTSDATUM, u("05032010"));
    EXPECT_EQ(GeburtsdatumBilden(s), u("5. März 2010"));
    s.setText(SchuelerSatz::GEBURTSDATUM, u("        "));
    // A blank birth date gives a null string, as DatumText does for blank dates.
    EXPECT_EQ(GeburtsdatumBilden(s), QString());
}

TEST(Zeugnistexte, NotenUndSchnitte)
{
    // Only the single digits 1 to 6 count as grades, so "0", "7" and two-digit "12" fail along
    // with letters, blank and empty.
    for (const char* ja : {"1", "3", "6"})
        EXPECT_TRUE(IstNotenziffer(u(ja))) << ja;
    for (const char* nein : {"0", "7", "12", "k", "", " "})
        EXPECT_FALSE(IstNotenziffer(u(nein))) << nein;

    // Averages keep two decimals after a comma and are cut, not rounded: 1+2+2 = 5, and 5/3 =
    // 1.666… prints "1,66". Any entry that is not a grade gives "---".
    const QList<std::array<const char*, 4>> schnitte = {
        {"2", "2", "3", "2,33"}, {"1", "1", "2", "1,33"}, {"3", "3", "3", "3,00"},
        {"1", "2", "2", "1,66"}, {"k", "2", "2", "---"},  {" ", "2", "2", "---"}, {"6", "6", "6", "6,00"},
    };
    for (const auto& s : schnitte)
        EXPECT_EQ(DreierSchnitt(u(s[0]), u(s[1]), u(s[2])), u(s[3])) << s[0] << s[1] << s[2];

    // Codes are padded to three characters and matched by position, so the i-th character of the
    // grade string belongs to codes[i].
    const QStringList codes = {"R/E", "D  ", "DZ ", "M  ", "HSU", "SP "};
    struct S {
        const char* noten;
        int anzahl;
        const char* schnitt;
    };
    const S dmhsu[] = {
        {"121345", 6, "3,00"}, // D 2, M 3, HSU 4
        {"1k1345", 6, "2,66"}, // D "k": DZ 1 is taken
        {"1 1345", 6, "2,66"}, // D blank: DZ
        {"12134", 4, "---"},   // HSU beyond the count
    };
    for (const S& s : dmhsu)
        EXPECT_EQ(SchnittDMHSU(codes, s.anzahl, u(s.noten)), u(s.schnitt)) << s.noten;
    // In "123 4" the fourth character, M's grade, is blank, so no grade text comes back. An
    // unknown subject "X" also gives an empty string.
    EXPECT_EQ(NoteDesFachs(u("M"), codes, 6, u("123 4")), u(""));
    EXPECT_EQ(NoteDesFachs(u("X"), codes, 6, u("123456")), u(""));

    // Length n alternates en dash and space, so 5 gives "– – –" and 4 ends with a space. Zero or a
    // negative length gives a null string.
    EXPECT_EQ(StrichFueller(5), u("– – –"));
    EXPECT_EQ(StrichFueller(4), u("– – "));
    EXPECT_EQ(StrichFueller(0), QString());
    EXPECT_EQ(StrichFueller(-3), QString());
}

TEST(Zeugnistexte, WorteFuerSchluessel)
{
    // Unknown or empty branch codes fall back to the bare "Gymnasiums".
    const QList<QPair<const char*, const char*>> zweige = {
        {"NTG", "Naturwiss.-technolog. Gymnasiums"}, {"HG", "Humanistischen Gymnasiums"},
        {"Mu8", "Musischen Gymnasiums"},             {"WSS", "Wirtsch.- und Sozialw. Gymnasiums"},
        {"EG3", "Europäischen Gymnasiums III"},      {"XYZ", "Gymnasiums"},
        {"", "Gymnasiums"},
    };
    for (const auto& [code, text] : zweige)
        EXPECT_EQ(GymZweigText(u(code)), u(text)) << code;

    // A suffix "F" or "RW" is shown, while "a" is dropped. Levels outside 1 to 3, and empty input,
    // give "--".
    const QList<QPair<const char*, const char*>> stufen = {
        {"1", "I "}, {"2", "II "}, {"2F", "IIF "}, {"3a", "III "}, {"3RW", "III(Rechw.) "}, {"", "--"}, {"4", "--"}};
    for (const auto& [code, text] : stufen)
        EXPECT_EQ(StufenText(u(code)), u(text)) << code;

    struct R {
        const char *rel, *bek, *text;
    };
    // A known religion code decides on its own, and "Eth" or "-" give "--" even beside a
    // confession. An unrecognised religion code such as "XX", or an empty one, falls back to the
    // confession, lowercased ("Ö1" gives "ö1").
    const R rel[] = {{"Eth", "RK", "--"}, {"-", "", "--"},   {"RK", "", "rk"},   {"EvR", "", "ev"},
                     {"GO", "", "GO"},    {"IL", "", "isl"}, {"SY", "", "SY"},   {"XX", "AL", "al"},
                     {"XX", "IL", "isl"}, {"", "EV", "ev"},  {"", "  ", "--"},
                     {"XX", "Ö1", "ö1"}};
    for (const R& r : rel)
        EXPECT_EQ(RelKuerzel(u(r.rel), u(r.bek)), u(r.text)) << r.rel << " " << r.bek;

    // The result is always eight characters, four two-character slots. Slots without a recognised
    // language stay "--", so an empty list, or one holding only "Sp", gives all dashes.
    EXPECT_EQ(SprachfolgeBilden({"E", "L"}), u(".2--.1--"));
    EXPECT_EQ(SprachfolgeBilden({"E  ", "F  ", "L  "}), u(".3--.1.2"));
    EXPECT_EQ(SprachfolgeBilden({"Sp", "", "", ""}), u("--------"));
    EXPECT_EQ(SprachfolgeBilden({}), u("--------"));

    // Trailing blanks are ignored ("GR   " gives "Gr"). A subject with no abbreviation gives a
    // null string.
    EXPECT_EQ(FachKuerzel(u("GR   ")), u("Gr"));
    EXPECT_EQ(FachKuerzel(u("SE")), u("Skr"));
    EXPECT_EQ(FachKuerzel(u("MK")), QString());
}
