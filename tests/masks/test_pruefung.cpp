// Field validation: one table of (field descriptor, input) -> (accepted, stored value,
// message), with a fixed date and scripted message boxes and pick list.
#include "MaskenFixture.h"

#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Feldpruefung.h"
#include "records/Maske.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

MaskenFeld feld(const char* item)
{
    return MaskenFeldAusText(QString::fromUtf8(item));
}

struct Fall {
    const char* name;
    const char* descriptor;  // the field item of the mask
    const char* eingabe;
    bool angenommen;
    const char* wert;        // the value afterwards
    const char* meldung;     // the text of the one box titled "Eingabefehler"; nullptr: no box
    const char* vorherig = ""; // MaskenWerte of the field before (grade checks and lists)
    int schlbox = 0;         // 0 pick list not shown, 1 shown and the entry `antwort` taken, 2 shown and declined
    const char* antwort = "";
};

// Input, two line breaks, then the message text, as the box shows it.
QString box(const char* eingabe, const char* text)
{
    return QString::fromUtf8(eingabe) + "\r\n\r\n" + QString::fromUtf8(text);
}

const Fall faelle[] = {
    // mandatory and blank
    {"mandatory five blanks", "M/0/5/2", "     ", false, "     ", "Mußeingabe"},
    {"mandatory empty", "M/0/5/2", "", false, "", "Mußeingabe"},
    {"optional five blanks", "O/0/5/0/1/1/6", "     ", true, "     ", nullptr},
    {"optional empty", "O/0/5/0/2", "", true, "", nullptr},
    {"three blanks are not blank", "O/0/5/0/1/1/6", "   ", false, "   ", "Nur Ziffern"},
    // upper case, also when a later step rejects
    {"upper case", "G/0/5/0/0/0/0/0/0/0/1", "abc", true, "ABC", nullptr},
    {"upper case then rejected", "G/0/5/0/1/0/9/0/0/0/1", "abc", false, "ABC", "Nur Ziffern"},
    {"upper case umlaut", "G/0/5/0/0/0/0/0/0/0/1", "äöü", true, "ÄÖÜ", nullptr},
    // length
    {"too long", "L/0/2/0/1/1/6", "123", false, "123", "Eingabe zu lang "},
    {"too short", "L/3/5", "ab", false, "ab", "Eingabe zu kurz "},
    {"long enough", "L/3/5", "abc", true, "abc", nullptr},
    // digits and range
    {"digits out of range", "Z/0/2/0/1/1/6", "7", false, "7", "Unzulässiger Wert"},
    {"not only digits", "Z/0/2/0/1/1/6", "1a", false, "1a", "Nur Ziffern"},
    {"leading zero in range", "Z/0/2/0/1/1/6", "06", true, "06", nullptr},
    {"lower bound", "Z/0/2/0/1/1/6", "1", true, "1", nullptr},
    {"below range", "Z/0/2/0/1/1/6", "0", false, "0", "Unzulässiger Wert"},
    {"minus is no digit", "Z/0/3/0/1/-5/6", "-1", false, "-1", "Nur Ziffern"},
    {"beyond every integer", "Z/0/30/0/1/0/100", "99999999999999999999", false, "99999999999999999999",
     "Unzulässiger Wert"},
    // dates: only real calendar dates, two- or four-digit years (today is 15.03.2026)
    {"short date", "D/0/10/0/2", "5.3.24", true, "05.03.2024", nullptr},
    {"full date", "D/0/10/0/2", "01.12.1999", true, "01.12.1999", nullptr},
    {"leap day", "D/0/10/0/2", "29.2.2024", true, "29.02.2024", nullptr},
    {"no leap day", "D/0/10/0/2", "29.02.2023", false, "29.02.2023", "Datum !"},
    {"31 February", "D/0/10/0/2", "31.02.2024", false, "31.02.2024", "Datum !"},
    {"31 April", "D/0/10/0/2", "31.4.2024", false, "31.4.2024", "Datum !"},
    {"day 32", "D/0/10/0/2", "32.1.2024", false, "32.1.2024", "Datum !"},
    {"month 13", "D/0/10/0/2", "1.13.2024", false, "1.13.2024", "Datum !"},
    {"day 0", "D/0/10/0/2", "0.1.2024", false, "0.1.2024", "Datum !"},
    {"one dot", "D/0/10/0/2", "5.3", false, "5.3", "Datum !"},
    {"no dots", "D/0/10/0/2", "05032024", false, "05032024", "Datum !"},
    {"three-digit year", "D/0/10/0/2", "5.3.202", false, "5.3.202", "Datum !"},
    {"one-digit year", "D/0/10/0/2", "5.3.4", false, "5.3.4", "Datum !"},
    {"letters", "D/0/10/0/2", "a.3.2024", false, "a.3.2024", "Datum !"},
    {"three-digit day", "D/0/10/0/2", "123.1.2024", false, "123.1.2024", "Datum !"},
    {"trailing dot", "D/0/10/0/2", "5.3.2024.", false, "5.3.2024.", "Datum !"},
    {"blanks around a date", "D/0/10/0/2", " 5.3.2024", true, "05.03.2024", nullptr},
    // "?" where allowed
    {"question mark in digits", "Z/0/2/0/1/1/6/0/1", "?", true, "?", nullptr},
    {"question mark in a date", "D/0/10/0/2/0/0/0/1", "?", true, "?", nullptr},
    {"question mark not allowed", "Z/0/2/0/1/1/6/0/0", "?", false, "?", "Nur Ziffern"},
    // weekday (category 201): 4.3.2024 was a Monday
    {"weekday", "W/0/8/0/0/0/0/201", "040324", true, "040324", nullptr},
    {"weekday eight digits", "W/0/8/0/0/0/0/201", "08032024", true, "08032024", nullptr},
    {"saturday", "W/0/8/0/0/0/0/201", "090324", false, "090324", "kein Unterricht am Wochenende"},
    {"sunday with dots", "W/0/10/0/0/0/0/201", "10.3.24", false, "10.3.24", "kein Unterricht am Wochenende"},
    {"weekday no date", "W/0/8/0/0/0/0/201", "310224", false, "310224", "Datum !"},
    {"weekday short", "W/0/8/0/0/0/0/201", "0403", false, "0403", "Datum !"},
    // grade against the previous field (category 202)
    {"grade kind N", "N/0/1/0/0/0/0/202", "7", true, "7", nullptr, "  N"},
    {"grade kind I", "N/0/1/0/0/0/0/202", "6", true, "6", nullptr, "12I"},
    {"grade below 5", "N/0/1/0/0/0/0/202", "4", true, "4", nullptr, "123"},
    {"grade 5 refused", "N/0/1/0/0/0/0/202", "5", false, "5", "Unzulässiger Wert", "123"},
    {"grade after a blank field", "N/0/1/0/0/0/0/202", "1", false, "1", "Unzulässiger Wert", ""},
    // school year (category 205), also across the turn of the century
    {"school year", "S/7/7/2/0/0/0/205", "2024/25", true, "2024/25", nullptr},
    {"school year 1999/00", "S/7/7/2/0/0/0/205", "1999/00", true, "1999/00", nullptr},
    {"school year 2099/00", "S/7/7/2/0/0/0/205", "2099/00", true, "2099/00", nullptr},
    {"school year dash", "S/7/7/2/0/0/0/205", "2024-25", false, "2024-25", ""},
    {"school year gap", "S/7/7/2/0/0/0/205", "2024/26", false, "2024/26", ""},
    {"school year 1899", "S/7/7/2/0/0/0/205", "1899/00", false, "1899/00", ""},
    {"school year letters", "S/7/7/2/0/0/0/205", "20a4/25", false, "20a4/25", ""},
    // printable characters (category 206): every character counts
    {"printable", "P/0/5/0/0/0/0/206", "a#1 !", true, "a#1 !", nullptr},
    {"printable short", "P/0/5/0/0/0/0/206", "ab", true, "ab", nullptr},
    {"umlaut not printable", "P/0/5/0/0/0/0/206", "abcdä", false, "abcdä", ""},
    {"euro sign not printable", "P/0/5/0/0/0/0/206", "ab€", false, "ab€", ""},
    {"code 127 not printable", "P/0/5/0/0/0/0/206", "ab\x7f", false, "ab\x7f", ""},
    {"tab not printable", "P/0/5/0/0/0/0/206", "a\tb", false, "a\tb", ""},
    // class name (category 207); the classes are 5A and 10B
    {"class exists", "K/0/8/0/0/0/0/207", "5A", true, "5A", nullptr},
    {"class with blanks", "K/0/8/0/0/0/0/207", "10B     ", true, "10B     ", nullptr},
    {"class missing", "K/0/8/0/0/0/0/207", "5C", false, "5C", "Falscher  Klassenname "},
    // built-in lists: a value of the list passes without the pick list
    {"kind letter in list", "A/0/1/0/0/0/0/103/0/0/1", "i", true, "I", nullptr},
    {"blank kind letter", "A/0/1/0/0/0/0/103", " ", true, " ", nullptr},
    {"kind letter taken from the list", "A/0/1/0/0/0/0/103", "X", true, "E", nullptr, "", 1, "E"},
    {"kind letter declined", "A/0/1/0/0/0/0/103", "X", false, "X", nullptr, "", 2},
    {"grade in list", "N/0/1/0/0/0/0/102", "3", true, "3", nullptr, "  N"},
    {"grade 7 not in list", "N/0/1/0/0/0/0/102", "7", true, "2", nullptr, "  N", 1, "2 gut"},
    {"grade 4 not in the course list", "N/0/1/0/0/0/0/102", "4", false, "4", nullptr, "  X", 2},
    {"empty list", "E/0/1/0/0/0/0/150", "A", false, "A", nullptr, "", 2},
    // no check
    {"category 0", "F/0/5", "x y", true, "x y", nullptr},
    {"unknown category", "F/0/5/0/0/0/0/300", "x", true, "x", nullptr},
};

class PruefeFeldTabelle : public ::testing::TestWithParam<Fall> {};

} // namespace

TEST_P(PruefeFeldTabelle, Case)
{
    const Fall& f = GetParam();
    ScriptedDialogsGuard dlg;
    VlGlobal g;
    g.Heute = [] { return QDate(2026, 3, 15); };
    g.KlVerzAnzahl = 2;
    g.KlVerzName = {QString(), "5A      ", "10B     "};
    SkriptSchlbox schlbox;
    schlbox.installieren(g);
    if (f.schlbox == 1)
        schlbox.antworten.push_back(QString::fromUtf8(f.antwort));
    else
        schlbox.antworten.push_back(std::nullopt);

    // The field under test is field 2; field 1 holds the previous value.
    g.MaskenFelder = {feld("Vorher/0/3"), feld(f.descriptor)};
    g.MaskenWerte[1] = QString::fromUtf8(f.vorherig);

    QString wert = QString::fromUtf8(f.eingabe);
    const qint16 r = PruefeFeld(g, 2, wert);
    EXPECT_EQ(r, f.angenommen ? 0 : 1);
    EXPECT_EQ(g.AktFeldNr, 2);
    EXPECT_EQ(wert, QString::fromUtf8(f.wert));
    if (f.meldung) {
        ASSERT_EQ(dlg->messages().size(), 1);
        EXPECT_EQ(dlg->lastMessage().text, box(f.eingabe, f.meldung).replace(QString::fromUtf8(f.eingabe), wert));
        EXPECT_EQ(dlg->lastMessage().title, "Eingabefehler");
        EXPECT_EQ(dlg->lastMessage().buttons, MsgButtons::Ok);
        EXPECT_EQ(dlg->lastMessage().icon, MsgIcon::None);
    } else {
        EXPECT_TRUE(dlg->messages().isEmpty());
    }
    EXPECT_EQ(schlbox.aufrufe.size(), f.schlbox ? 1 : 0);
    if (f.schlbox) {
        EXPECT_EQ(schlbox.aufrufe[0].feld, 2);
        // the pick list opens on the value padded to the field's width
        EXPECT_EQ(schlbox.aufrufe[0].schlWert, AufBreite(QString::fromUtf8(f.eingabe), feld(f.descriptor).MaxLaenge));
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, PruefeFeldTabelle, ::testing::ValuesIn(faelle),
                         [](const ::testing::TestParamInfo<Fall>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// Every rejection has its words but the school-year and character checks, whose box shows the
// input alone.
TEST(PruefeFeld, EveryRejectionHasAMessageText)
{
    for (int code : {1, 2, 3, 4, 5, 6, 8, 25})
        EXPECT_FALSE(FehlerText(code).isEmpty()) << code;
    EXPECT_EQ(FehlerText(26), "");
    EXPECT_EQ(FehlerText(27), "");
    EXPECT_EQ(FehlerText(8), "Falscher  Klassenname ");
    EXPECT_EQ(FehlerText(17), "Schuljahr Quelle <> Schuljahr Ziel");
    EXPECT_EQ(FehlerText(21), "Länge <> Länge von Vergleichswert");
    EXPECT_EQ(FehlerText(24), "falscher Lehrername");
    EXPECT_EQ(FehlerText(28), "");
}

TEST(PruefeFeld, TwoDigitYearTakesTheCenturyOfToday)
{
    ScriptedDialogsGuard dlg;
    VlGlobal g;
    g.MaskenFelder = {feld("D/0/10/0/2")};
    g.Heute = [] { return QDate(2099, 12, 31); };
    QString wert = "1.1.05";
    EXPECT_EQ(PruefeFeld(g, 1, wert), 0);
    EXPECT_EQ(wert, "01.01.2005");
    g.Heute = [] { return QDate(2100, 1, 1); };
    wert = "1.1.05";
    EXPECT_EQ(PruefeFeld(g, 1, wert), 0);
    EXPECT_EQ(wert, "01.01.2105");
    // 29.2.00 is a real date in 2000, not in 2100.
    wert = "29.2.00";
    EXPECT_EQ(PruefeFeld(g, 1, wert), 1);
    g.Heute = [] { return QDate(2000, 6, 1); };
    wert = "29.2.00";
    EXPECT_EQ(PruefeFeld(g, 1, wert), 0);
}

TEST(Datum, NormAndPoints)
{
    const QDate heute(2026, 3, 15);
    EXPECT_EQ(DatumNorm("1.12.1999", heute), "01121999");
    EXPECT_EQ(DatumNorm("5.3.24", heute), "05032024");
    EXPECT_EQ(DatumNorm("", heute), "");
    EXPECT_EQ(DatumNorm("5.3", heute), "");
    EXPECT_EQ(DatumNorm("05032024", heute), "");
    EXPECT_EQ(DatumPunkteKopie("01121999"), "01.12.1999");
    EXPECT_EQ(DatumPunkteKopie("        "), "");
    EXPECT_EQ(DatumPunkteKopie(""), "");
    QString t = "25072025";
    EXPECT_EQ(DatumPunkte(t), "25.07.2025");
    EXPECT_EQ(t, "25.07.2025");
    EXPECT_EQ(NurZiffern(""), 0);
    EXPECT_EQ(NurZiffern("0123456789"), 0);
    EXPECT_EQ(NurZiffern("12 "), 1);
    EXPECT_EQ(NurZiffern("١"), 1); // a digit of another script is no digit here
}
