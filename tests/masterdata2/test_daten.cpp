// The subject-table, fixed-text and report-form editors without their windows: records into
// boxes and back, the boxes "&Neu" empties, the fixed-text sort keys and the picker's lists
// and key join, the report-form number boxes.
#include "masterdata/FTexteDaten.h"
#include "masterdata/FspStDaten.h"
#include "masterdata/StammFixture.h"
#include "masterdata/ZFormDaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Zeiger.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// Builds one record that exercises every kind of box. Each of the 30 slots gets a subject "F<k>",
// except every third slot, which stays empty. Every weight is "1" except slot 4, which is "0". The
// E mark is set on odd slots and the D mark on every fifth slot, so neighbouring slots differ in
// each box.
FspSatz beispielFsp()
{
    FspSatz s;
    s.setText(FspSatz::FSP_SCHLUESSEL, QStringLiteral("1RD"));
    s.setText(FspSatz::FSP_TEXT, QStringLiteral("Realschule Jahrgangsstufe 7"));
    for (int k = 1; k <= 30; ++k) {
        // k = 1 gives "F1" and k = 3 gives an empty subject, which the box later shows as three
        // blanks.
        s.setFach(k, k % 3 ? QStringLiteral("F%1").arg(k) : QString());
        s.setGewicht(k, k == 4 ? QStringLiteral("0") : QStringLiteral("1"));
        // kzE is 1 for odd k, so Fsp_Z_E[0] (slot 1) is checked and Fsp_Z_E[1] (slot 2) is not.
        s.setKzE(k, k % 2);
        // Only slots 5, 10, …, 30 get the D mark; the test reads it back through Fsp_Z_N[4] (slot
        // 5).
        s.setKzD(k, k % 5 == 0 ? 1 : 0);
    }
    return s;
}

// Builds a report-form record in which every number box holds a distinct value. It also fills the
// fields that have no box, so a round trip can show that they survive untouched.
ZFormSatz beispielZForm()
{
    ZFormSatz s;
    s.setText(ZFormSatz::ZF_FORMULARNAME, QStringLiteral("RS_J_"));
    s.setText(ZFormSatz::ZF_MASKE, QStringLiteral("ZEUGNJ"));
    const int zahlen[] = {ZFormSatz::ZF_BEM_ZEICHEN, ZFormSatz::ZF_BEM_OBEN, ZFormSatz::ZF_BEM_UNTEN,
                          ZFormSatz::ZF_FAECHERZEILEN, ZFormSatz::ZF_WEITERE_FAECHER, ZFormSatz::ZF_ZEICHEN_FACH,
                          ZFormSatz::ZF_ZEICHEN_NOTE, ZFormSatz::ZF_VORNAMEN, ZFormSatz::ZF_PUNKTE,
                          ZFormSatz::ZF_KOMMA, ZFormSatz::ZF_GESPERRT};
    // The postfix decrement gives ZF_BEM_ZEICHEN 80, ZF_BEM_OBEN 79 and so on down to 70 for
    // ZF_GESPERRT.
    int v = 80;
    for (int f : zahlen)
        s.setZahl(f, v--);
    // Overwrites the value from the loop, so one box carries a negative number.
    s.setZahl(ZFormSatz::ZF_WEITERE_FAECHER, -3);
    s.setText(ZFormSatz::ZF_ZEUGNISART, QStringLiteral("J"));
    s.setText(ZFormSatz::ZF_KURZBESCHREIBUNG, QStringLiteral("Realschule Jahreszeugnis"));
    // The fields without a box.
    s.setZahl(ZFormSatz::ZF_FREI1, 11);
    s.setZahl(ZFormSatz::ZF_FREI4, -4);
    s.setZahl(ZFormSatz::ZF_FREI8, 8);
    s.setText(ZFormSatz::ZF_FREI9, QStringLiteral("x"));
    s.setText(ZFormSatz::ZF_FREI10, QStringLiteral("y"));
    s.setZahl(ZFormSatz::ZF_FREI11, 1234);
    return s;
}

} // namespace

// --- Subject tables ----------------------------------------------------------------------

TEST(FspStDaten, RecordIntoBoxesAndBackIsByteIdentical)
{
    // The box layout these indices rely on: box 0 is the key, boxes 1–30 are the subjects of slots
    // 1–30, box 31 is the 50-character text, and boxes 32–61 are the weights of slots 1–30.
    const FspSatz s = beispielFsp();
    const FspMaske m = FspInMaske(s);
    // Every text at its full width, trailing blanks included.
    EXPECT_EQ(m.cFieldData[0], QStringLiteral("1RD"));
    // The subject field is three characters wide, so "F1" gains one blank.
    EXPECT_EQ(m.cFieldData[1], QStringLiteral("F1 "));
    EXPECT_EQ(m.cFieldData[3], QStringLiteral("   "));
    EXPECT_EQ(m.cFieldData[31].size(), 50);
    EXPECT_TRUE(m.cFieldData[31].startsWith(QStringLiteral("Realschule Jahrgangsstufe 7 ")));
    // 31 + 4 is box 35, the weight of slot 4, the one slot whose weight is "0".
    EXPECT_EQ(m.cFieldData[31 + 4], QStringLiteral("0  "));
    EXPECT_TRUE(m.Fsp_Z_E[0]);
    EXPECT_FALSE(m.Fsp_Z_E[1]);
    // Fsp_Z_N holds the record's D mark: index 4 is slot 5 (set), index 3 is slot 4 (not set).
    EXPECT_TRUE(m.Fsp_Z_N[4]);
    EXPECT_FALSE(m.Fsp_Z_N[3]);

    // The buffer starts with a different status byte, which shows that MaskeInFsp writes the
    // status as well, not just the boxed fields.
    FspSatz zurueck;
    zurueck.setText(FspSatz::FSP_STATUS, QStringLiteral("*"));
    MaskeInFsp(m, zurueck);
    EXPECT_EQ(zurueck.roh(), s.roh()); // status " " again, every byte as before

    // Longer texts are cut to their field.
    FspMaske lang = m;
    lang.cFieldData[1] = QStringLiteral("DEUX");
    lang.cFieldData[61] = QStringLiteral("1234");
    MaskeInFsp(lang, zurueck);
    EXPECT_EQ(zurueck.fach(1), QStringLiteral("DEU"));
    EXPECT_EQ(zurueck.gewicht(30), QStringLiteral("123"));
    // Subject 2 was not touched in the boxes, so writing into an already filled buffer leaves it
    // as it was.
    EXPECT_EQ(zurueck.fach(2), s.fach(2));
}

// FspMaskeLeeren clears boxes 0–31 and every mark but leaves boxes 32–61 alone. A new table
// therefore starts with the weights of the one shown before.
TEST(FspStDaten, NewEmptiesKeySubjectsTextAndMarksButKeepsTheWeights)
{
    FspMaske m = FspInMaske(beispielFsp());
    FspMaskeLeeren(m);
    for (int i = 0; i <= 31; ++i)
        EXPECT_TRUE(m.cFieldData[size_t(i)].isEmpty()) << i;
    for (int k = 0; k < 30; ++k) {
        EXPECT_FALSE(m.Fsp_Z_E[size_t(k)]);
        EXPECT_FALSE(m.Fsp_Z_N[size_t(k)]);
    }
    // Box 35 is the weight of slot 4 and box 32 the weight of slot 1; both keep their padded
    // values.
    EXPECT_EQ(m.cFieldData[32 + 3], QStringLiteral("0  "));
    EXPECT_EQ(m.cFieldData[32], QStringLiteral("1  "));
    // An emptied mask lacks its key and first two subjects, so the save check reports it as
    // incomplete.
    EXPECT_TRUE(FspPflichtLeer(m));
}

TEST(FspStDaten, SaveNeedsKeyAndTheFirstTwoSubjects)
{
    // Each case fills only boxes 0–2 of an otherwise default mask; leer is the expected answer of
    // FspPflichtLeer.
    struct Fall {
        const char* schluessel;
        const char* fach1;
        const char* fach2;
        bool leer;
    };
    const Fall faelle[] = {
        {"1RD", "D", "M", false}, {"", "D", "M", true},       {"1RD", "", "M", true},
        {"1RD", "D", "", true},   {"   ", "D", "M", false}, // blanks count as filled
    };
    // The check tests for empty strings only, so the blank key in the last case counts as present.
    for (const Fall& f : faelle) {
        FspMaske m;
        m.cFieldData[0] = QString::fromUtf8(f.schluessel);
        m.cFieldData[1] = QString::fromUtf8(f.fach1);
        m.cFieldData[2] = QString::fromUtf8(f.fach2);
        EXPECT_EQ(FspPflichtLeer(m), f.leer) << f.schluessel << "/" << f.fach1 << "/" << f.fach2;
    }
}

TEST(FspStDaten, SearchLineAndCode)
{
    FspSatz s = beispielFsp();
    s.setText(FspSatz::FSP_SCHLUESSEL, QStringLiteral("g1"));
    // The search line is the key padded to three characters, one separating blank, then the
    // 50-character text: "g1" becomes "g1 " plus " Realschule…", 54 characters in all.
    const QString z = FspSuchZeile(s);
    EXPECT_EQ(z.size(), 3 + 1 + 50);
    EXPECT_TRUE(z.startsWith(QStringLiteral("g1  Realschule")));
    // The code compares as the look-up does: trimmed and folded.
    EXPECT_EQ(FspStCode(s.roh()), QStringLiteral("G1"));
}

// --- Fixed texts -------------------------------------------------------------------------

TEST(FTexteDaten, RecordIntoBoxesAndBackIsByteIdentical)
{
    // Fixed-text boxes: 0 is the school type, 1 the key, 2 the text padded to 400 characters.
    FTextSatz s;
    s.setText(FTextSatz::FT_SCHULART, QStringLiteral("BS"));
    s.setText(FTextSatz::FT_SCHLUESSEL, QStringLiteral("011"));
    s.setText(FTextSatz::FT_TEXT, QString::fromUtf8("***** hat die Prüfung bestanden.\r\nZweite Zeile"));
    const FTextMaske m = FTextInMaske(s);
    EXPECT_EQ(m.cFieldData[0], QStringLiteral("BS ")); // school type first, 3 characters
    EXPECT_EQ(m.cFieldData[1], QStringLiteral("011"));
    EXPECT_EQ(m.cFieldData[2].size(), 400);
    FTextSatz zurueck;
    // As with the subject tables, the differing status byte shows the write-back covers the status
    // too.
    zurueck.setText(FTextSatz::FT_STATUS, QStringLiteral("*"));
    MaskeInFText(m, zurueck);
    EXPECT_EQ(zurueck.roh(), s.roh());
    // The key stands before the school type in the record.
    EXPECT_EQ(s.roh().mid(1, 6), QByteArray("011BS "));
}

// The box shows every kind of stored line break as one; an edited text gets the stored
// kinds back in their order, and a break beyond them (pasted) is CR LF.
TEST(FTexteDaten, EditedTextKeepsItsKindsOfLineBreak)
{
    // FTextFuerBox fills umbrueche with the stored break kinds in order. FTextAusBox then gives
    // the n-th "\n" of the box the n-th stored kind. Worked through the first case: breaks "\n",
    // "\r", "\r\n" are stored, and the edited "A\nb\nc\nd" gets each one back in place.
    struct Fall {
        const char* gespeichert;
        const char* bearbeitet; // as the box gives it back, "\n" for each break
        const char* zurueck;
    };
    const Fall faelle[] = {
        {"a\nb\rc\r\nd", "A\nb\nc\nd", "A\nb\rc\r\nd"},
        {"a\nb", "a\nb\nc", "a\nb\r\nc"},
        {"a\r\nb\nc", "ab\nc", "ab\r\nc"}, // a break taken out: the others move up in order
        {"ohne", "ohne\nmit", "ohne\r\nmit"},
    };
    for (const Fall& f : faelle) {
        QStringList umbrueche;
        const QString box = FTextFuerBox(QString::fromLatin1(f.gespeichert), umbrueche);
        // Unedited, the round trip restores the stored bytes exactly.
        EXPECT_EQ(FTextAusBox(box, umbrueche), QString::fromLatin1(f.gespeichert)) << f.gespeichert;
        EXPECT_FALSE(box.contains(QLatin1Char('\r'))) << f.gespeichert;
        // In the second case a third line is added. It has no stored kind, so it becomes "\r\n",
        // while the first break stays "\n".
        EXPECT_EQ(FTextAusBox(QString::fromLatin1(f.bearbeitet), umbrueche), QString::fromLatin1(f.zurueck))
            << f.gespeichert;
    }
}

TEST(FTexteDaten, SortKeyIsSchoolTypeThenKey)
{
    // The expected key is the upper-cased school type padded to three characters, followed by the
    // trimmed, upper-cased key. "ä" is written as "AE", so "gy"/"ä1" gives "GY AE1".
    struct Fall {
        const char* schulart;
        const char* schluessel;
        const char* key;
    };
    const Fall faelle[] = {
        {"BS", "011", "BS 011"}, {"AL", "DUP", "AL DUP"}, {"BS", "5", "BS 5"},   // one character: four in all
        {"SVS", "1", "SVS1"},    {"gy", "ä1", "GY AE1"},  {"AL", "VG", "AL VG"},
    };
    for (const Fall& f : faelle) {
        FTextSatz s;
        s.setText(FTextSatz::FT_SCHULART, QString::fromUtf8(f.schulart));
        s.setText(FTextSatz::FT_SCHLUESSEL, QString::fromUtf8(f.schluessel));
        EXPECT_EQ(SKeyFTexte(s), QString::fromUtf8(f.key)) << f.schulart << "/" << f.schluessel;
        // FTextCode works from the raw record bytes and has to agree with SKeyFTexte on the same
        // record.
        EXPECT_EQ(FTextCode(s.roh()), QString::fromUtf8(f.key));
    }
    // The school type decides first: "BS ZZZ" sorts before "GY 001" even though its key is larger.
    FTextSatz bs, gy;
    bs.setText(FTextSatz::FT_SCHULART, QStringLiteral("BS"));
    bs.setText(FTextSatz::FT_SCHLUESSEL, QStringLiteral("ZZZ"));
    gy.setText(FTextSatz::FT_SCHULART, QStringLiteral("GY"));
    gy.setText(FTextSatz::FT_SCHLUESSEL, QStringLiteral("001"));
    EXPECT_LT(SKeyFTexte(bs), SKeyFTexte(gy));
}

TEST(FTexteDaten, PickerKeyJoin)
{
    // list1 is a school-type row as the picker shows it (three characters). list2 is a text row: a
    // three-character key column, a blank, then the text.
    struct Fall {
        const char* list1;
        const char* list2;
        const char* key;
    };
    const Fall faelle[] = {
        {"BS ", "011 Text", "BS 011"},
        {"BS ", "5   Ein Text mit Schlüssel 5", "BS 5"}, // a one-character key loses its two blanks
        {"AL ", "DUP Zweitschrift", "AL DUP"},
        {"SVS", "1   x", "SVS1"},
        {"AL ", "VG1", "AL VG1"},
    };
    // The join appends the key column with its trailing blanks removed. "5   Ein…" therefore gives
    // "BS 5", and the bare "VG1" row gives "AL VG1".
    for (const Fall& f : faelle)
        EXPECT_EQ(FTxtSchluessel(QString::fromUtf8(f.list1), QString::fromUtf8(f.list2)), QString::fromUtf8(f.key));
}

TEST(FTexteDaten, PickerListsAndChoice)
{
    // The guard records every message box, which the last check uses to show the picker raised
    // none.
    ScriptedDialogsGuard d;
    StammDaten t;
    t.b.festerText("GY", "001", "Gymnasium");
    t.b.festerText("BS", "50", "Fuenfzig");
    t.b.festerText("AL", "DUP", "Zweitschrift");
    t.b.festerText("BS", "5", "Fuenf");
    t.b.festerText("BS", "011", "Elf");
    // Record 7 is marked deleted through its status byte, so the navigator counts only the other
    // six.
    t.b.festerText("BS", "7", "geloescht").setText(FTextSatz::FT_STATUS, QStringLiteral("*"));
    t.b.festerText("AL", "VG1", "Vorruecken");
    ASSERT_TRUE(t.laden());
    NavigatorBasis nav(t.g, ZeigerArt::FTexte, t.g.AktFText, FTextSatz().roh());
    nav.laden();
    ASSERT_EQ(nav.anzahl(), 6);
    // Key order: AL DUP, AL VG1, BS 011, BS 5, BS 50, GY 001.
    nav.setPos(5);

    FTxtAuswahl a(t.g, nav);
    a.laden();
    // Each school type appears once, padded to three characters, in key order.
    EXPECT_EQ(a.schularten(), (QStringList{"AL ", "BS ", "GY "}));
    EXPECT_EQ(a.startSchulartZeile(), 1);
    const QStringList bs = a.texte(QStringLiteral("BS "));
    ASSERT_EQ(bs.size(), 3);
    EXPECT_TRUE(bs[0].startsWith(QStringLiteral("011 Elf")));
    EXPECT_TRUE(bs[1].startsWith(QStringLiteral("5   Fuenf ")));
    EXPECT_TRUE(bs[2].startsWith(QStringLiteral("50  Fuenfzig")));
    // Each text row is the key column, a blank and the 400-character text.
    EXPECT_EQ(bs[0].size(), 3 + 1 + 400);
    EXPECT_EQ(a.startTextZeile(bs), 2);

    // Choosing the one-character key finds exactly that text, not "BS 50".
    EXPECT_EQ(a.position(QStringLiteral("BS "), bs[1], 1), 4);
    EXPECT_EQ(a.position(QStringLiteral("BS "), bs[2], 2), 5);
    EXPECT_EQ(a.position(QStringLiteral("BS "), bs[0], 0), 3);
    const QStringList al = a.texte(QStringLiteral("AL "));
    ASSERT_EQ(al.size(), 2);
    // AL VG1 is the second entry in key order, so its position is 2.
    EXPECT_EQ(a.position(QStringLiteral("AL "), al[1], 1), 2);
    // An unknown school type gives an empty list, not an error.
    EXPECT_TRUE(a.texte(QStringLiteral("XY ")).isEmpty());
    EXPECT_TRUE(d->messages().isEmpty());
}

// On an empty file the picker has no school types. The start row is −1, and every choice maps to
// position 0.
TEST(FTexteDaten, PickerOnAnEmptyFileHasNothingToChoose)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    ASSERT_TRUE(t.laden());
    NavigatorBasis nav(t.g, ZeigerArt::FTexte, t.g.AktFText, FTextSatz().roh());
    nav.laden();
    FTxtAuswahl a(t.g, nav);
    a.laden();
    EXPECT_TRUE(a.schularten().isEmpty());
    EXPECT_EQ(a.startSchulartZeile(), -1);
    EXPECT_EQ(a.position(QStringLiteral("BS "), QStringLiteral("011 x"), 0), 0);
}

// --- Report forms ------------------------------------------------------------------------

TEST(ZFormDaten, NumberBoxes)
{
    struct Fall {
        const char* text;
        int wert;
    };
    // ZFormZahl takes the leading number of the text and rounds halves to the even neighbour. Any
    // digit beyond the half breaks the tie: 2.5 → 2, 3.5 → 4, 2.5001 → 3, −3.5 → −4. The result is
    // clamped to −32768…32767. A leading blank or "+" is accepted. A comma ends the number. Text
    // that does not start with a number gives 0.
    const Fall faelle[] = {
        {"12x", 12},  {"", 0},        {"abc", 0},      {"2.5", 2},     {"3.5", 4},     {"0.5", 0},
        {"1.5", 2},   {"2.51", 3},    {"2.49", 2},     {"2.500", 2},   {"2.5001", 3},  {"-2.5", -2},
        {"-3.5", -4}, {"-7", -7},     {" 42", 42},     {"+4", 4},      {".5", 0},      {".7", 1},
        {"2,5", 2},   {"99999", 32767}, {"-99999", -32768}, {"123456789012345678901234567890", 32767},
        {"x12", 0},   {"-", 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZFormZahl(QString::fromUtf8(f.text)), f.wert) << f.text;
}

TEST(ZFormDaten, RecordIntoBoxesAndBackIsByteIdentical)
{
    // Report-form boxes: 0 is the form name, 1 the mask, 2–8 numbers, 9 the report type, 14 the
    // description. The numbers are shown without padding.
    const ZFormSatz s = beispielZForm();
    const ZFormMaske m = ZFormInMaske(s);
    EXPECT_EQ(m.cFieldData[0], QStringLiteral("RS_J_")); // without trailing blanks
    EXPECT_EQ(m.cFieldData[1], QStringLiteral("ZEUGNJ"));
    EXPECT_EQ(m.cFieldData[2], QStringLiteral("80"));
    EXPECT_EQ(m.cFieldData[6], QStringLiteral("-3"));
    EXPECT_EQ(m.cFieldData[9], QStringLiteral("J"));
    // Boxes 10 and 12 do not follow the order of the array in beispielZForm, so the expected
    // values are read from the record itself.
    EXPECT_EQ(m.cFieldData[10], QString::number(s.zahl(ZFormSatz::ZF_KOMMA)));
    EXPECT_EQ(m.cFieldData[12], QString::number(s.zahl(ZFormSatz::ZF_VORNAMEN)));
    EXPECT_EQ(m.cFieldData[14], QStringLiteral("Realschule Jahreszeugnis"));

    // The copy already holds the fields without a box. Only the status, set to "*", has to come
    // back from the boxes as it was.
    ZFormSatz zurueck = s;
    zurueck.setText(ZFormSatz::ZF_STATUS, QStringLiteral("*"));
    MaskeInZForm(m, zurueck);
    EXPECT_EQ(zurueck.roh(), s.roh());
    // The sort key is the form name padded to ten characters; ZFormCode derives the same key from
    // the raw bytes.
    EXPECT_EQ(SKeyZForm(s), QStringLiteral("RS_J_     "));
    EXPECT_EQ(ZFormCode(s.roh()), QStringLiteral("RS_J_     "));
}

TEST(ZFormDaten, NewKeepsTheOtherBoxesAndTheFieldsWithoutABox)
{
    const ZFormSatz vorher = beispielZForm();
    ZFormMaske m = ZFormInMaske(vorher);
    // ZFormMaskeLeeren clears only boxes 0–2, the ones the save check needs. Box 3 and the
    // description remain.
    ZFormMaskeLeeren(m);
    EXPECT_TRUE(m.cFieldData[0].isEmpty() && m.cFieldData[1].isEmpty() && m.cFieldData[2].isEmpty());
    EXPECT_TRUE(ZFormPflichtLeer(m));
    EXPECT_EQ(m.cFieldData[3], ZFormInMaske(vorher).cFieldData[3]);
    EXPECT_EQ(m.cFieldData[14], QStringLiteral("Realschule Jahreszeugnis"));

    m.cFieldData[0] = QStringLiteral("GY_J_");
    m.cFieldData[1] = QStringLiteral("ZEUGNGY");
    // Box 2 feeds ZF_BEM_ZEICHEN, so "12x" is stored as 12. The empty box 3 feeds ZF_BEM_OBEN and
    // is stored as 0.
    m.cFieldData[2] = QStringLiteral("12x");
    m.cFieldData[3] = QStringLiteral("");
    ZFormSatz neu = vorher; // the record buffer still holds the description shown before
    MaskeInZForm(m, neu);
    EXPECT_EQ(neu.wert(ZFormSatz::ZF_FORMULARNAME), QStringLiteral("GY_J_"));
    EXPECT_EQ(neu.zahl(ZFormSatz::ZF_BEM_ZEICHEN), 12);
    EXPECT_EQ(neu.zahl(ZFormSatz::ZF_BEM_OBEN), 0); // an empty number box
    // Box 4 (ZF_BEM_UNTEN) was kept by the emptying, so its value from the previous form is
    // written again.
    EXPECT_EQ(neu.zahl(ZFormSatz::ZF_BEM_UNTEN), vorher.zahl(ZFormSatz::ZF_BEM_UNTEN));
    // MaskeInZForm writes only the boxed fields into the buffer it is given, so the fields without
    // a box keep their bytes.
    for (int f : {ZFormSatz::ZF_FREI1, ZFormSatz::ZF_FREI4, ZFormSatz::ZF_FREI8, ZFormSatz::ZF_FREI9,
                  ZFormSatz::ZF_FREI10, ZFormSatz::ZF_FREI11})
        EXPECT_EQ(neu.bytes(f), vorher.bytes(f)) << f;
}

TEST(ZFormDaten, SearchLine)
{
    // The search line is the name padded to ten characters, a blank, then the 50-character
    // description: 61 characters.
    const QString z = ZFormSuchZeile(beispielZForm());
    EXPECT_EQ(z.size(), 10 + 1 + 50);
    EXPECT_TRUE(z.startsWith(QStringLiteral("RS_J_      Realschule")));
}
