// School, class, class order and the record navigator without a display: field mappings
// and dates, storing what an editor owns, sorting a class only on request, the class
// directory rewritten in a new order, and subject delete-and-reuse with the index bytes.
#include "StammFixture.h"
#include "masterdata/FachDaten.h"
#include "masterdata/KlassenDaten.h"
#include "masterdata/Satznavigator.h"
#include "masterdata/SchulDaten.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Bemerkungsdateien.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto;
using namespace velto::test;

namespace {

const QDate kHeute(2024, 11, 15);

// On a failed open, ASSERT_TRUE only returns from this void helper. The calling test goes on and
// fails later, when the remark file it expects is missing or holds other bytes.
void schreibeDatei(const QString& pfad, const QByteArray& b)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// An unreadable file yields the marker "<fehlt>" rather than an empty array, so a missing remark
// file fails the comparison with a visible value.
QByteArray liesDatei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// --- School record ----------------------------------------------------------------------

TEST(Schule, MappingDatesAndSignatureFlags)
{
    using S = SchulSatz;
    SchulSatz s;
    s.setText(S::S_NUMMER, "0815");
    // The padding around the name is trimmed when the record is shown, so the mask gets
    // "Grundschule Au".
    s.setText(S::S_AMTL_BEZ1, "  Grundschule Au  ");
    // Dates are stored as eight digits DDMMYYYY and shown with dots as DD.MM.YYYY.
    s.setText(S::S_ZEUGNISDATUM, "01082024");
    s.setText(S::S_GESCHL_UNTERZ5, "W");
    // A blank signature field reads as neither flag set.
    s.setText(S::S_UNTERSCHRIFT, " ");
    SchulMaske m = SchuleInMaske(s);
    EXPECT_EQ(m.cFieldData[0], "0815");
    EXPECT_EQ(m.cFieldData[1], "Grundschule Au");
    EXPECT_EQ(m.cFieldData[5], "01.08.2024");
    EXPECT_EQ(m.cFieldData[20], "W");
    EXPECT_FALSE(m.Schulleitung);
    EXPECT_FALSE(m.Klassenleitung);
    // Mask box 17 maps to the fourth signatory-sex field.
    EXPECT_EQ(SchulFeldVonBox(17), int(S::S_GESCHL_UNTERZ4));

    // Each case pairs the two checkboxes with the single raw byte they store: 10 for school
    // leadership plus 1 for class leadership. So both flags give 11, and neither gives byte 0, not
    // the digit '0'.
    struct Fall {
        bool sl, kl;
        char byte;
    };
    for (const Fall& f : {Fall{false, true, 1}, Fall{true, false, 10}, Fall{true, true, 11}, Fall{false, false, 0}}) {
        m.Schulleitung = f.sl;
        m.Klassenleitung = f.kl;
        MaskeInSchule(m, s, kHeute);
        EXPECT_EQ(s.bytes(S::S_UNTERSCHRIFT), QByteArray(1, f.byte));
        // Reading the stored byte back must restore both flags, so the mapping holds in both
        // directions.
        const SchulMaske z = SchuleInMaske(s);
        EXPECT_EQ(z.Schulleitung, f.sl);
        EXPECT_EQ(z.Klassenleitung, f.kl);
    }
    // An emptied date field is stored as eight blanks, not as zeros.
    m.cFieldData[5].clear();
    MaskeInSchule(m, s, kHeute);
    EXPECT_EQ(s.text(S::S_ZEUGNISDATUM), QString(8, ' '));
    // A short date with one-digit day and month and a two-digit year is stored in the full
    // eight-digit form, here 01082024.
    m.cFieldData[5] = "1.8.24";
    MaskeInSchule(m, s, kHeute);
    EXPECT_EQ(s.text(S::S_ZEUGNISDATUM), "01082024");
}

TEST(Schule, StoringKeepsPasswordCounterTypeAndSpareFields)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    // These fields have no place on the mask. They are put into the data before loading, so the
    // check after storing shows that the school editor writes them back unchanged.
    t.b.schule().setText(SchulSatz::S_SCHULART, "GY");
    t.b.schule().setText(SchulSatz::S_PASSWORT, "abc");
    t.b.schule().setZahl(SchulSatz::S_ZUGRIFFE, 7);
    t.b.schule().setText(SchulSatz::S_FREI2, "frei zwei");
    ASSERT_TRUE(t.laden());
    SchulMaske m;
    ASSERT_TRUE(ZeigeSchule(t.g, m));
    m.cFieldData[1] = "Neuer Name";
    ASSERT_TRUE(SchreibeSchule(t.g, m));
    const SchulSatz s = t.satz<SchulSatz>("ALDATZ.DAT", 1);
    EXPECT_EQ(s.wert(SchulSatz::S_AMTL_BEZ1), "Neuer Name");
    EXPECT_EQ(s.wert(SchulSatz::S_SCHULART), "GY");
    // text() keeps the field's padding, so this checks the password byte for byte: three letters
    // plus two blanks.
    EXPECT_EQ(s.text(SchulSatz::S_PASSWORT), "abc  ");
    EXPECT_EQ(s.zahl(SchulSatz::S_ZUGRIFFE), 7);
    EXPECT_EQ(s.wert(SchulSatz::S_FREI2), "frei zwei");
    // The in-memory current school record must match the stored bytes, not just the changed field.
    EXPECT_EQ(t.g.AktSchule.roh(), s.roh());
    // Storing rewrites the single school record in place; the file never grows past one record
    // length.
    EXPECT_EQ(t.bytes("ALDATZ.DAT").size(), SchulSatz::Laenge);
}

// --- Class editor -----------------------------------------------------------------------

namespace {

// Fixture with classes 5a, 6b and 7c as class records 1 to 3. It also adds pupils to 5a in the
// order Zorn, Adam, Mohr (boys) and then Beck (girl), which the list check reads back as pupil
// records 1 to 4.
class Klassen : public ::testing::Test {
protected:
    ScriptedDialogsGuard d;
    StammDaten t;

    void SetUp() override
    {
        KlassenSatz* a = t.b.klasse("5a", 5);
        // A blank signatory field is the case the mask shows as the first signatory.
        a->setText(KlassenSatz::K_UNTERZEICHNER, " ");
        a->setText(KlassenSatz::K_ZEUGNISDATUM, "24072024");
        // The padding around the type is trimmed when the class is shown, giving "RK".
        a->setText(KlassenSatz::K_ART, "  RK ");
        t.b.klasse("6b", 6);
        t.b.klasse("7c", 7);
        for (const char* n : {"Zorn", "Adam", "Mohr"})
            t.b.schueler("5a", n, "Kai", "M");
        t.b.schueler("5a", "Beck", "Ida", "W");
        // Only signatories 1 and 3 are set, so the signatory list has filled entries at indexes 0
        // and 2 and empty strings elsewhere.
        t.b.schule().setText(SchulSatz::S_Z_UNTERZ1, "Rektorin Lang");
        t.b.schule().setText(SchulSatz::S_Z_UNTERZ3, "Konrektor Kurz");
        ASSERT_TRUE(t.laden());
    }
    // Rereads class record 1 of 5a from disk on each call. It returns the first L_ANZAHL pupil
    // record numbers of its list in list order, so each check sees the stored state.
    QList<int> liste5a()
    {
        const KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
        QList<int> l;
        for (int i = 1; i <= k.zahl(KlassenSatz::L_ANZAHL); ++i)
            l << k.satzNr(i);
        return l;
    }
};

} // namespace

TEST_F(Klassen, ShowingAClassMapsItsFieldsAndWritesNothing)
{
    // Class 5a is marked "by sex" but its list is not sorted that way: showing it changes
    // nothing on disk.
    KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
    // Class record 1 starts at offset 0 of KLALISTN.PNT, so writing the raw record at the file
    // start replaces it in place.
    k.setZahl(KlassenSatz::L_ORDNUNG, 2);
    QFile f(t.daten + "KLALISTN.PNT");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(k.roh());
    f.close();
    const QByteArray vorher = t.bytes("KLALISTN.PNT");

    KlassenMaske m;
    ASSERT_TRUE(ZeigeKlasse(t.g, 1, m));
    // Unlike the other fields, the class name keeps its padding to eight characters.
    EXPECT_EQ(m.cFieldData[0], "5a      ");
    EXPECT_EQ(m.cFieldData[1], "5");
    EXPECT_EQ(m.cFieldData[2], "RK");
    EXPECT_EQ(m.cFieldData[9], "24.07.2024");
    EXPECT_EQ(m.Unterzeichner, 0); // a blank selects the first signatory
    EXPECT_EQ(m.Ordnung, 1);
    // Class 6b never had an order set, so it shows order 0.
    ASSERT_TRUE(ZeigeKlasse(t.g, 2, m));
    EXPECT_EQ(m.Ordnung, 0);
    // Showing 5a again after another class must leave the class file byte-identical to the
    // snapshot.
    ASSERT_TRUE(ZeigeKlasse(t.g, 1, m));
    EXPECT_EQ(t.bytes("KLALISTN.PNT"), vorher);
    // The signatory list always has five entries, with blank names as empty strings; index 0 is
    // the school's first signatory.
    EXPECT_EQ(KlassenUnterzeichner(t.g), QStringList({"Rektorin Lang", "", "Konrektor Kurz", "", ""}));
}

TEST_F(Klassen, StoringWritesTheOwnedFieldsOnly)
{
    KlassenMaske m;
    ASSERT_TRUE(ZeigeKlasse(t.g, 1, m));
    // The pupil list is captured so that storing the class can be shown to leave it untouched.
    const QByteArray listeVorher = t.satz<KlassenSatz>("KLALISTN.PNT", 1).schuelerliste();
    m.cFieldData[1] = "";
    m.cFieldData[5] = "Frau Huber";
    m.cFieldData[9] = "";
    m.Unterzeichner = 2;
    ASSERT_TRUE(SchreibeKlasse(t.g, 1, m));
    KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
    // An empty year is stored as a binary 0 in two zero bytes, which reads back as "0" on the
    // mask.
    EXPECT_EQ(k.bytes(KlassenSatz::K_JAHRGANGSSTUF), QByteArray("\0\0", 2));
    EXPECT_EQ(k.wert(KlassenSatz::K_LEITUNG), "Frau Huber");
    EXPECT_EQ(k.text(KlassenSatz::K_ZEUGNISDATUM), QString(8, ' '));
    // The chosen signatory index is stored as its digit, "2".
    EXPECT_EQ(k.text(KlassenSatz::K_UNTERZEICHNER), "2");
    EXPECT_EQ(k.schuelerliste(), listeVorher);
    ASSERT_TRUE(ZeigeKlasse(t.g, 1, m));
    EXPECT_EQ(m.cFieldData[1], "0");
    EXPECT_EQ(m.Unterzeichner, 2);

    // 12.5 rounds half to the even 12.
    m.cFieldData[1] = "12.5";
    ASSERT_TRUE(SchreibeKlasse(t.g, 1, m));
    EXPECT_EQ(t.satz<KlassenSatz>("KLALISTN.PNT", 1).zahl(KlassenSatz::K_JAHRGANGSSTUF), 12);
    // Names match on their first eight characters with blanks as padding. "5a        x" cuts to
    // "5a      " and so equals "5a".
    EXPECT_TRUE(KlassennameGleich("5a", "5a      "));
    EXPECT_TRUE(KlassennameGleich("5a        x", "5a      "));
    EXPECT_FALSE(KlassennameGleich("5b", "5a"));
}

TEST_F(Klassen, ChangingTheOrderSortsTheListAndMovesRemarkFiles)
{
    ASSERT_EQ(liste5a(), QList<int>({1, 2, 3, 4}));
    const QStringList namen{"Zorn", "Adam", "Mohr", "Beck"};
    // One remark file per pupil, named by list position and surname, holding the surname. This
    // shows whether each file follows its pupil when the list is reordered.
    for (int i = 0; i < 4; ++i)
        schreibeDatei(t.daten + BemerkungsdateiName("J", "5a", i + 1, namen.at(i), 1), namen.at(i).toUtf8());

    KlassenMaske m;
    ASSERT_TRUE(ZeigeKlasse(t.g, 1, m));
    ASSERT_EQ(m.Ordnung, 0);
    // Storing with the same order sorts nothing.
    ASSERT_TRUE(SchreibeKlasse(t.g, 1, m));
    EXPECT_EQ(liste5a(), QList<int>({1, 2, 3, 4}));

    m.Ordnung = 1; // boys first, each group by name
    ASSERT_TRUE(SchreibeKlasse(t.g, 1, m));
    // Boys sorted by surname give Adam (2), Mohr (3), Zorn (1), and the girl Beck (4) follows.
    EXPECT_EQ(liste5a(), QList<int>({2, 3, 1, 4}));
    const KlassenSatz k = t.satz<KlassenSatz>("KLALISTN.PNT", 1);
    EXPECT_EQ(k.zahl(KlassenSatz::L_ORDNUNG), 3);
    EXPECT_EQ(k.zahl(KlassenSatz::L_SORTIERT), 4);
    const QStringList sortiert{"Adam", "Mohr", "Zorn", "Beck"};
    // Each remark file now carries the pupil's new position in its name but keeps its contents.
    // For example, Adam's file moved from position 2 to position 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(liesDatei(t.daten + BemerkungsdateiName("J", "5a", i + 1, sortiert.at(i), 1)), sortiert.at(i).toUtf8());
}

TEST_F(Klassen, PupilListText)
{
    // Surname, blank and first name per pupil in list order, each line ended by CRLF. Class record
    // 2 (6b) has no pupils and gives an empty string.
    EXPECT_EQ(KlassenSchuelerText(t.g, 1), "Zorn Kai\r\nAdam Kai\r\nMohr Kai\r\nBeck Ida\r\n");
    EXPECT_EQ(KlassenSchuelerText(t.g, 2), "");
}

// --- Class order ------------------------------------------------------------------------

TEST_F(Klassen, PickUpAndInsertThenStore)
{
    KlassenOrdnung o;
    o.laden(t.g);
    // One entry per class, with the padded name and the record number, followed by an all-blank
    // end entry.
    EXPECT_EQ(o.eintraege, QStringList({"5a         1", "6b         2", "7c         3", "         "}));
    // Pick up C, select A, insert: C, A, B.
    o.auswahl = 2;
    // The first call picks up the selected entry and takes it out of the list. Index 2 then falls
    // on the end entry, and storing is refused while an entry is held.
    o.okOderDoppelklick();
    EXPECT_TRUE(o.aufgenommen);
    EXPECT_EQ(o.aufgenommenEintrag, "7c         3");
    EXPECT_EQ(o.auswahl, 2); // now the end entry
    EXPECT_FALSE(o.speichern(t.g));
    o.auswahl = 0;
    // The second call inserts the held entry in front of the selected one and releases it.
    o.okOderDoppelklick();
    EXPECT_FALSE(o.aufgenommen);
    EXPECT_EQ(o.eintraege, QStringList({"7c         3", "5a         1", "6b         2", "         "}));

    const QByteArray vorher = t.bytes("KLAVERN.PNT");
    ASSERT_TRUE(o.speichern(t.g));
    const QByteArray b = t.bytes("KLAVERN.PNT");
    // Three classes at ten bytes each: the eight-character name, then a byte with the class record
    // number and a byte with its new position. For example, 7c is record 3 and now stands first.
    ASSERT_EQ(b.size(), 30);
    EXPECT_EQ(b.mid(0, 10), QByteArray("7c      \x03\x01", 10));
    EXPECT_EQ(b.mid(10, 10), QByteArray("5a      \x01\x02", 10));
    EXPECT_EQ(b.mid(20, 10), QByteArray("6b      \x02\x03", 10));
    EXPECT_NE(b, vorher);
    // Storing also refreshes the in-memory class directory, whose entries start at index 1.
    EXPECT_EQ(t.g.KlVerzAnzahl, 3);
    EXPECT_EQ(t.g.KlVerzName[1], "7c      ");
    EXPECT_EQ(t.g.KlVerzSatzNr[1], 3);
}

TEST_F(Klassen, EndEntryAndDrops)
{
    KlassenOrdnung o;
    o.laden(t.g);
    // The end entry cannot be picked up: the first entry is selected.
    o.auswahl = 3;
    o.okOderDoppelklick();
    EXPECT_FALSE(o.aufgenommen);
    EXPECT_EQ(o.auswahl, 0);
    // Picked up and inserted before the end entry: moved to the end.
    o.okOderDoppelklick();
    o.auswahl = 2;
    o.okOderDoppelklick();
    EXPECT_EQ(o.ordnung(3), QList<int>({2, 3, 1}));

    // Drops at and below the end entry keep every class once and the end entry last.
    for (int nach : {3, 4, 8, 20}) {
        KlassenOrdnung z;
        z.laden(t.g);
        EXPECT_TRUE(z.ziehen(0, nach)) << nach;
        EXPECT_EQ(z.ordnung(3), QList<int>({2, 3, 1})) << nach;
        EXPECT_EQ(z.eintraege.last(), KlassenOrdnung::EndEintrag);
    }
    KlassenOrdnung z;
    z.laden(t.g);
    // Dragging 7c onto the first place gives record order 3, 1, 2.
    EXPECT_TRUE(z.ziehen(2, 0));
    EXPECT_EQ(z.ordnung(3), QList<int>({3, 1, 2}));
    EXPECT_FALSE(z.ziehen(3, 0)); // the end entry stays
    EXPECT_FALSE(z.ziehen(7, 0)); // no entry there
    // While an entry is held, dragging is refused and ordnung(3) yields no order.
    z.okOderDoppelklick();        // picked up: no drag
    EXPECT_FALSE(z.ziehen(0, 1));
    EXPECT_TRUE(z.ordnung(3).isEmpty());
}

// --- Subjects and the record navigator --------------------------------------------------

namespace {

// Five subjects with sort numbers 010 to 050, which become data records 1 to 5 in that order.
class Faecher : public ::testing::Test {
protected:
    ScriptedDialogsGuard d;
    StammDaten t;

    void SetUp() override
    {
        t.b.fach("010", "D", "Deutsch");
        t.b.fach("020", "M", "Mathematik");
        t.b.fach("030", "E", "Englisch");
        t.b.fach("040", "Ku", "Kunst");
        t.b.fach("050", "Sp", "Sport");
    }
    // Decodes Faecher.PNT into one signed 16-bit little-endian number per slot. Positive numbers
    // are live records in index order, and negative numbers are freed record numbers.
    QList<int> index() { return StammDaten::slotsVon(t.bytes("Faecher.PNT")); }
};

// Builds a subject through the mask mapping, as the editor does, with the foreign-language flag
// set.
FachSatz fachMit(const QString& nr, const QString& code, const QString& name)
{
    FachSatz f;
    FachMaske m;
    m.cFieldData[0] = nr;
    m.cFieldData[1] = code;
    m.cFieldData[2] = name;
    m.Txt_F_Fremdsprache = true;
    MaskeInFach(m, f);
    return f;
}

} // namespace

TEST_F(Faecher, MappingAndSearchLine)
{
    FachSatz f = fachMit("070", "Rel", "Religion");
    f.setText(FachSatz::F_LISTENNAME, "Religionslehre");
    f.setZahl(FachSatz::F_RELETH, 2);
    const FachMaske m = FachInMaske(f);
    // The name is shown padded to the full 40-character field width.
    EXPECT_EQ(m.cFieldData[2], QStringLiteral("Religion").leftJustified(40)); // full width
    EXPECT_TRUE(m.Txt_F_Fremdsprache);
    EXPECT_TRUE(m.Txt_F_RelEth);
    EXPECT_FALSE(m.Txt_F_Wahlpflicht);
    FachSatz z;
    MaskeInFach(m, z);
    // Any stored RelEth value other than zero shows as a checked flag. Storing the flag back
    // writes 1, so the 2 set above is not kept.
    EXPECT_EQ(z.zahl(FachSatz::F_RELETH), 1);
    // A blank status marks a live record; deleted records carry "*".
    EXPECT_EQ(z.text(FachSatz::F_STATUS), " ");
    // The search line is the code and a blank, followed by the list name padded to 28 characters.
    EXPECT_EQ(FachSuchZeile(f), "Rel " + QStringLiteral("Religionslehre").leftJustified(28));
    FachMaske leer;
    // Only a truly empty string counts as a missing required field. The number made of three
    // blanks counts as filled, and a single blank in the name clears the check.
    leer.cFieldData[0] = "   ";
    leer.cFieldData[1] = "X";
    EXPECT_TRUE(FachPflichtLeer(leer));
    leer.cFieldData[2] = " ";
    EXPECT_FALSE(FachPflichtLeer(leer));
    // The code key ignores case and the leading blank of the code, as well as the number and the
    // name.
    EXPECT_EQ(FachCode(fachMit("1", " ku", "x").roh()), FachCode(fachMit("2", "Ku", "y").roh()));
}

TEST_F(Faecher, DeleteAndReuseWithTheIndexBytes)
{
    ASSERT_TRUE(t.laden());
    // The navigator walks the subject index and reads records into t.g.AktFach. It also uses
    // t.g.AktFach as the source for new records.
    Satznavigator<FachSatz> nav(t.g, ZeigerArt::Faecher, t.g.AktFach);
    ASSERT_TRUE(nav.laden());
    EXPECT_EQ(nav.anzahl(), 5);
    EXPECT_EQ(nav.pos(), 1);
    ASSERT_TRUE(nav.lesen());
    EXPECT_EQ(nav.satz().wert(FachSatz::F_KURZBEZ), "D");

    // Delete position 3 of 5 (Englisch, record 3): positions 4 and 5 move up, slot 5 holds -3.
    nav.setPos(3);
    ASSERT_TRUE(nav.lesen());
    // This edit is only in memory. Deleting must not store it, as the check on the deleted record
    // shows.
    nav.satz().setText(FachSatz::F_ZZ_ZEILE1, "edited, not stored");
    ASSERT_TRUE(nav.loeschen());
    EXPECT_EQ(index(), QList<int>({1, 2, 4, 5, -3}));
    // Slot 5 holds -3 as the bytes fd ff.
    EXPECT_EQ(t.bytes("Faecher.PNT"), QByteArray("\x01\x00\x02\x00\x04\x00\x05\x00\xfd\xff", 10));
    EXPECT_EQ(nav.anzahl(), 4);
    // The record count of the data file stays at 5 after a delete; the record stays in the file.
    EXPECT_EQ(t.g.Faecher.Max, 5);
    EXPECT_EQ(nav.pos(), 1);
    const FachSatz geloescht = t.satz<FachSatz>("Faecher.DAT", 3);
    EXPECT_EQ(geloescht.text(FachSatz::F_STATUS), "*");
    EXPECT_EQ(geloescht.wert(FachSatz::F_ZZ_ZEILE1), "Englisch");

    // Delete a second one: the number freed last stands first among the free numbers.
    nav.setPos(1);
    ASSERT_TRUE(nav.loeschen());
    // Freed numbers follow the live ones, with the most recently freed first: 1 before 3.
    EXPECT_EQ(index(), QList<int>({2, 4, 5, -1, -3}));

    // A new subject takes record 1 (freed last), then record 3, then a new number 6.
    t.g.AktFach = fachMit("035", "F", "Französisch");
    ASSERT_TRUE(nav.neu());
    // Französisch, sort number 035, lands between 020 and 040, at index position 2, and reuses
    // record 1.
    EXPECT_EQ(index(), QList<int>({2, 1, 4, 5, -3}));
    EXPECT_EQ(nav.pos(), 2);
    EXPECT_EQ(nav.satz().wert(FachSatz::F_KURZBEZ), "F");
    EXPECT_EQ(t.satz<FachSatz>("Faecher.DAT", 1).text(FachSatz::F_STATUS), " ");
    t.g.AktFach = fachMit("005", "Rel", "Religion");
    ASSERT_TRUE(nav.neu());
    // Religion, sort number 005, takes record 3, the last free number, and sorts to the front.
    EXPECT_EQ(index(), QList<int>({3, 2, 1, 4, 5}));
    EXPECT_EQ(nav.pos(), 1);
    t.g.AktFach = fachMit("090", "Mu", "Musik");
    ASSERT_TRUE(nav.neu());
    // With no free number left, the new subject becomes record 6 and the data file grows by one
    // record.
    EXPECT_EQ(index(), QList<int>({3, 2, 1, 4, 5, 6}));
    EXPECT_EQ(t.bytes("Faecher.DAT").size(), 6 * FachSatz::Laenge);
}

TEST_F(Faecher, ChangedKeyIsResorted)
{
    ASSERT_TRUE(t.laden());
    Satznavigator<FachSatz> nav(t.g, ZeigerArt::Faecher, t.g.AktFach);
    ASSERT_TRUE(nav.laden());
    nav.setPos(1);
    ASSERT_TRUE(nav.lesen());
    nav.satz().setText(FachSatz::F_SORTIERNR, "045");
    ASSERT_TRUE(nav.schreiben());
    // Deutsch, re-keyed to 045, moves between Kunst (040) and Sport (050), and the navigator
    // follows it to position 4.
    EXPECT_EQ(index(), QList<int>({2, 3, 4, 1, 5}));
    EXPECT_EQ(nav.pos(), 4);
    EXPECT_EQ(nav.satz().wert(FachSatz::F_KURZBEZ), "D");
    // A change that keeps the key keeps the index file.
    const QByteArray pnt = t.bytes("Faecher.PNT");
    // When the key is unchanged, only the data record is rewritten and the index bytes stay
    // identical.
    nav.satz().setText(FachSatz::F_LISTENNAME, "Deutsch neu");
    ASSERT_TRUE(nav.schreiben());
    EXPECT_EQ(t.bytes("Faecher.PNT"), pnt);
    EXPECT_EQ(t.satz<FachSatz>("Faecher.DAT", 1).wert(FachSatz::F_LISTENNAME), "Deutsch neu");
    // To the very front and the very end.
    nav.satz().setText(FachSatz::F_SORTIERNR, "001");
    ASSERT_TRUE(nav.schreiben());
    EXPECT_EQ(nav.pos(), 1);
    nav.setPos(2);
    ASSERT_TRUE(nav.lesen());
    // Position 2 is now Mathematik, record 2. Sort number 999 moves it to the last position, 5.
    nav.satz().setText(FachSatz::F_SORTIERNR, "999");
    ASSERT_TRUE(nav.schreiben());
    EXPECT_EQ(index(), QList<int>({1, 3, 4, 5, 2}));
    EXPECT_EQ(nav.pos(), 5);
}

TEST_F(Faecher, DuplicateCodes)
{
    ASSERT_TRUE(t.laden());
    Satznavigator<FachSatz> nav(t.g, ZeigerArt::Faecher, t.g.AktFach);
    ASSERT_TRUE(nav.laden());
    nav.setDuplikatSchluessel(FachCode);
    // The code check ignores case, so "ku" collides with the stored Kunst "Ku". Record number 0
    // excludes no record from the check.
    EXPECT_TRUE(nav.doppelt(fachMit("099", "ku", "Kunst 2").roh(), 0));
    EXPECT_FALSE(nav.doppelt(fachMit("099", "Ch", "Chemie").roh(), 0));
    // The record itself is no duplicate of itself.
    EXPECT_FALSE(nav.doppelt(fachMit("041", "Ku", "Kunst").roh(), 4));
}

// Subjects whose sort keys are equal: the same sort number and codes that differ only in
// case (an older data set or another program may hold such; the editors refuse them as
// duplicates, the navigator still has to walk them). The next/previous walk over the index
// meets every live record once, in index order, forward and back; a record written with its
// key kept stays in its place among its equals, a new or re-keyed record goes in front of
// them.
TEST(FaecherGleicheSchluessel, TheWalkMeetsEveryRecordOnce)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    t.b.fach("010", "D", "Deutsch");
    t.b.fach("020", "Ku", "Kunst 1");
    t.b.fach("020", "KU", "Kunst 2");
    t.b.fach("020", "ku", "Kunst 3");
    t.b.fach("030", "Sp", "Sport");
    ASSERT_TRUE(t.laden());
    Satznavigator<FachSatz> nav(t.g, ZeigerArt::Faecher, t.g.AktFach);
    ASSERT_TRUE(nav.laden());
    // Records 2 and 4 have equal sort keys, so ordering alone cannot tell the Kunst records apart.
    ASSERT_EQ(SKeyFaecher(t.satz<FachSatz>("Faecher.DAT", 2)), SKeyFaecher(t.satz<FachSatz>("Faecher.DAT", 4)));

    // The names met by the walk from pos `von` in steps of `schritt`, and the record numbers.
    const auto gehen = [&](int von, int schritt) {
        QStringList namen;
        QList<int> nummern;
        // The walk stops at either end of the live positions, whichever way it runs.
        for (int p = von; p >= 1 && p <= nav.anzahl(); p += schritt) {
            nav.setPos(p);
            EXPECT_EQ(nav.pos(), p);
            EXPECT_TRUE(nav.lesen());
            namen << nav.satz().wert(FachSatz::F_ZZ_ZEILE1);
            nummern << nav.satzNr();
        }
        return std::pair(namen, nummern);
    };
    const auto pruefen = [&](const QStringList& erwartet) {
        const auto [vor, vorNummern] = gehen(1, 1);
        auto [zurueck, zurueckNummern] = gehen(nav.anzahl(), -1);
        // The backward walk is reversed so it can be compared entry by entry with the forward
        // walk.
        std::reverse(zurueck.begin(), zurueck.end());
        std::reverse(zurueckNummern.begin(), zurueckNummern.end());
        EXPECT_EQ(vor, erwartet);
        EXPECT_EQ(zurueck, erwartet);
        EXPECT_EQ(vorNummern, zurueckNummern);
        // No record skipped or met twice: the numbers are the index's live slots, each once.
        QList<int> sortiert = vorNummern;
        std::sort(sortiert.begin(), sortiert.end());
        // After sorting, no two neighbours are equal, so no record number appears twice.
        EXPECT_EQ(std::adjacent_find(sortiert.begin(), sortiert.end()), sortiert.end());
        // The live slots are the first anzahl entries of the index, in walk order.
        EXPECT_EQ(vorNummern, StammDaten::slotsVon(t.bytes("Faecher.PNT")).mid(0, nav.anzahl()));
    };
    {
        SCOPED_TRACE("as built");
        pruefen({"Deutsch", "Kunst 1", "Kunst 2", "Kunst 3", "Sport"});
    }
    {
        SCOPED_TRACE("the middle one of three equals written with its key kept");
        // Position 3 is Kunst 2, the middle of the three equal keys.
        nav.setPos(3);
        ASSERT_TRUE(nav.lesen());
        nav.satz().setText(FachSatz::F_LISTENNAME, "Kunst neu");
        ASSERT_TRUE(nav.schreiben());
        EXPECT_EQ(nav.pos(), 3);
        pruefen({"Deutsch", "Kunst 1", "Kunst 2", "Kunst 3", "Sport"});
    }
    {
        SCOPED_TRACE("a new subject with the shared key");
        t.g.AktFach = fachMit("020", "kU", "Kunst 4");
        ASSERT_TRUE(nav.neu());
        // The new record with the shared key goes in front of its equals, at position 2.
        EXPECT_EQ(nav.pos(), 2);
        pruefen({"Deutsch", "Kunst 4", "Kunst 1", "Kunst 2", "Kunst 3", "Sport"});
    }
    {
        SCOPED_TRACE("the last subject re-keyed to the shared key");
        nav.setPos(6);
        ASSERT_TRUE(nav.lesen());
        // Sport at position 6 takes the shared key and moves in front of all four Kunst records.
        nav.satz().setText(FachSatz::F_SORTIERNR, "020");
        nav.satz().setText(FachSatz::F_KURZBEZ, "KU");
        ASSERT_TRUE(nav.schreiben());
        EXPECT_EQ(nav.pos(), 2);
        pruefen({"Deutsch", "Sport", "Kunst 4", "Kunst 1", "Kunst 2", "Kunst 3"});
    }
    {
        SCOPED_TRACE("one of the equals deleted");
        // Position 4 is Kunst 1; the other equals keep their relative order.
        nav.setPos(4);
        ASSERT_TRUE(nav.loeschen());
        pruefen({"Deutsch", "Sport", "Kunst 4", "Kunst 2", "Kunst 3"});
    }
    // None of the steps raised a message through the scripted dialogs.
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(FaecherLeer, EmptyFileShowsTheBlankRecord)
{
    ScriptedDialogsGuard d;
    StammDaten t;
    ASSERT_TRUE(t.laden());
    Satznavigator<FachSatz> nav(t.g, ZeigerArt::Faecher, t.g.AktFach);
    ASSERT_TRUE(nav.laden());
    EXPECT_TRUE(nav.leer());
    // With no records, the position is 0, and reading fails.
    EXPECT_EQ(nav.pos(), 0);
    EXPECT_FALSE(nav.lesen());
    // The buffer holds the blank record, whose code is three blanks.
    EXPECT_EQ(nav.satz().text(FachSatz::F_KURZBEZ), "   ");
    // Writing and deleting on an empty index fail without a message.
    EXPECT_FALSE(nav.schreiben());
    EXPECT_FALSE(nav.loeschen());
    EXPECT_TRUE(d->messages().isEmpty());
    t.g.AktFach = fachMit("010", "D", "Deutsch");
    // The first new subject becomes position 1, and the index holds just its record number.
    ASSERT_TRUE(nav.neu());
    EXPECT_EQ(nav.pos(), 1);
    EXPECT_EQ(StammDaten::slotsVon(t.bytes("Faecher.PNT")), QList<int>({1}));
}

// --- Keys -------------------------------------------------------------------------------

TEST(Schluessel, MappingSearchLineAndCodes)
{
    SchlSatz s;
    SchlMaske m;
    m.cFieldData = {"001", "M", QString::fromUtf8("männlich")};
    MaskeInSchl(m, s);
    // A key record is 54 bytes long.
    EXPECT_EQ(s.roh().size(), 54);
    EXPECT_EQ(s.text(SchlSatz::Status), " ");
    const SchlMaske z = SchlInMaske(s);
    // The key is shown padded to 20 characters.
    EXPECT_EQ(z.cFieldData[1], QStringLiteral("M").leftJustified(20));
    // The search line pads the key to seven characters and the decoding text to 30.
    EXPECT_EQ(SchlSuchZeile(s), "M      " + QString::fromUtf8("männlich").leftJustified(30));
    SchlSatz t = s;
    t.setText(SchlSatz::Schluessel, "m");
    t.setText(SchlSatz::Entschluesselung, "anders");
    // The code ignores the case of the key and the decoding text, but the field name takes part in
    // it.
    EXPECT_EQ(SchlCode(s.roh()), SchlCode(t.roh()));
    t.setText(SchlSatz::Feldname, "002");
    EXPECT_NE(SchlCode(s.roh()), SchlCode(t.roh()));
    // A single blank counts as filled; only an empty key is missing.
    m.cFieldData[1] = " ";
    EXPECT_FALSE(SchlPflichtLeer(m));
    m.cFieldData[1].clear();
    EXPECT_TRUE(SchlPflichtLeer(m));
}
