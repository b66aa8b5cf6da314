// The record layouts byte for byte: field tables add up to the record lengths, every
// layout round-trips a record with all fields set, spare bytes survive an edit, and the
// special fields keep their encodings.
#include "platform/codepage/CodePage.h"
#include "records/Dateien.h"
#include "records/Saetze.h"
#include "records/Texte.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace velto;

namespace {

// Only the specializations below define Expected, so a type added to AllLayouts without an
// EXPECT_LENGTH line fails to compile where WidthsAddUpToRecordLength reads Expected<R>::length.
template <class R>
struct Expected;
// Specializes Expected for one record type with its fixed byte length n, which is checked against
// R::Laenge.
#define EXPECT_LENGTH(R, n)                                                                                            \
    template <>                                                                                                        \
    struct Expected<R> {                                                                                               \
        static constexpr int length = n;                                                                               \
    };
// Hard-coding the lengths here catches a layout change that stays self-consistent, which the
// field-table checks alone would pass.
EXPECT_LENGTH(SchulSatz, 622)
EXPECT_LENGTH(KlassenSatz, 464)
EXPECT_LENGTH(KlVerzEintrag, 10)
EXPECT_LENGTH(SchuelerSatz, 653)
EXPECT_LENGTH(FachSatz, 205)
EXPECT_LENGTH(FspSatz, 354)
EXPECT_LENGTH(FTextSatz, 407)
EXPECT_LENGTH(ZFormSatz, 114)
EXPECT_LENGTH(BemerkSatz, 653)
EXPECT_LENGTH(BempersSatz, 80)
EXPECT_LENGTH(TrennSatz, 66)
EXPECT_LENGTH(SchlSatz, 54)

// A distinct value for field i of its kind, filling the whole width.
template <class R>
void fillAll(R& r)
{
    const auto& felder = R::felder();
    for (int i = 0; i < int(felder.size()); ++i) {
        const FeldInfo& f = felder[i];
        switch (f.art) {
        case FeldArt::Text: {
            // Text starts with non-ASCII characters and the field index, then pads with letters
            // whose start shifts with i. For example, i = 3 gives "Ä3ößü€" (6 characters), and the
            // next letter is 'a' + (6 + 3) % 26 = 'j'.
            QString s = QString::fromUtf8("Ä%1ößü€").arg(i);
            while (s.size() < f.width)
                s += QChar(char16_t('a' + (s.size() + i) % 26));
            r.setText(i, s);
            break;
        }
        // Spans the whole Int16 range. i = 0 gives -32768, and i = 5 gives 39595 % 65536 - 32768 =
        // 6827.
        case FeldArt::Int16: r.setZahl(i, (i * 7919) % 65536 - 32768); break;
        // i = 0 gives -2^30 = -1073741824, and each further field adds 100003.
        case FeldArt::Int32: r.setZahl(i, qint64(i) * 100003 - (qint64(1) << 30)); break;
        // i = 2 gives 2 * 37 + 11 = 85, and the result always stays within 0..255.
        case FeldArt::Byte: r.setZahl(i, (i * 37 + 11) % 256); break;
        case FeldArt::Bytes: {
            QByteArray b;
            // Bytes start at 0x80 + i and rise by one per position, so neighbouring bytes differ
            // and the early ones have the high bit set.
            for (int k = 0; k < f.width; ++k)
                b.append(char(0x80 + i + k));
            r.setBytes(i, b);
            break;
        }
        }
    }
}

} // namespace

// Empty typed fixture; each TYPED_TEST below runs once for every type in AllLayouts.
template <class R>
class Layout : public ::testing::Test {};

using AllLayouts = ::testing::Types<SchulSatz, KlassenSatz, KlVerzEintrag, SchuelerSatz, FachSatz, FspSatz, FTextSatz,
                                    ZFormSatz, BemerkSatz, BempersSatz, TrennSatz, SchlSatz>;
TYPED_TEST_SUITE(Layout, AllLayouts);

// Walks the field table in order. Each field must start where the previous one ended, fixed-size
// kinds must have their size, and the end offset and the sum of widths must both equal Laenge, so
// there are no gaps or overlaps.
TYPED_TEST(Layout, WidthsAddUpToRecordLength)
{
    using R = TypeParam;
    EXPECT_EQ(R::Laenge, Expected<R>::length);
    // A default-constructed record already holds a raw buffer of full length.
    EXPECT_EQ(R().roh().size(), R::Laenge);
    const auto& felder = R::felder();
    ASSERT_EQ(int(felder.size()), int(R::FeldAnzahl));
    int offset = 0;
    int sum = 0;
    std::set<std::pair<std::string, int>> names;
    for (const FeldInfo& f : felder) {
        EXPECT_EQ(f.offset, offset) << f.name << " " << f.index;
        EXPECT_GT(f.width, 0) << f.name;
        if (f.art == FeldArt::Int16) {
            EXPECT_EQ(f.width, 2) << f.name;
        } else if (f.art == FeldArt::Int32) {
            EXPECT_EQ(f.width, 4) << f.name;
        } else if (f.art == FeldArt::Byte) {
            EXPECT_EQ(f.width, 1) << f.name;
        }
        // The key is the name together with its index, so a name may recur only under a different
        // index.
        EXPECT_TRUE(names.insert({f.name, f.index}).second) << "twice: " << f.name;
        offset = f.offset + f.width;
        sum += f.width;
    }
    EXPECT_EQ(sum, R::Laenge);
    EXPECT_EQ(offset, R::Laenge);
}

// Writes a blank record as number 1 and the filled one as number 2. A file length of 2 * Laenge
// shows that numbering starts at 1 and that record 2 follows directly. A second SatzDatei then
// reads it back from disk.
TYPED_TEST(Layout, RoundTripsWithAllFieldsSet)
{
    using R = TypeParam;
    R r;
    fillAll(r);
    QTemporaryDir dir;
    SatzDatei f;
    ASSERT_TRUE(f.oeffnen(dir.filePath("X.DAT"), R::Laenge));
    R first;
    ASSERT_TRUE(f.schreiben(1, first));
    ASSERT_TRUE(f.schreiben(2, r));
    EXPECT_EQ(f.laenge(), 2 * R::Laenge);
    f.schliessen();

    SatzDatei g;
    ASSERT_TRUE(g.oeffnen(dir.filePath("X.DAT"), R::Laenge));
    R back;
    ASSERT_TRUE(g.lesen(2, back));
    // Compares the raw bytes first, then each field against a freshly filled record, so the
    // accessors' decoding is checked too.
    EXPECT_EQ(back.roh(), r.roh());
    R expected;
    fillAll(expected);
    for (int i = 0; i < int(R::felder().size()); ++i) {
        const FeldInfo& fi = R::felder()[i];
        switch (fi.art) {
        case FeldArt::Text: EXPECT_EQ(back.text(i), expected.text(i)) << fi.name; break;
        case FeldArt::Bytes: EXPECT_EQ(back.bytes(i), expected.bytes(i)) << fi.name; break;
        default: EXPECT_EQ(back.zahl(i), expected.zahl(i)) << fi.name; break;
        }
    }
    // Reading past the end gives the blank record.
    ASSERT_FALSE(g.lesen(3, back));
    // A failed read resets the target to a blank record rather than leaving record 2's contents in
    // it.
    EXPECT_EQ(back.roh(), R().roh());
}

// For each field in turn, starts from the same random bytes (the fixed seed makes failures
// repeatable), writes only that field, and requires every byte outside [offset, offset + width) to
// be unchanged.
TYPED_TEST(Layout, EveryFieldWritesOnlyItsOwnBytes)
{
    using R = TypeParam;
    QByteArray random(R::Laenge, '\0');
    QRandomGenerator rng(4711);
    for (char& c : random)
        c = char(rng.bounded(256));
    for (int i = 0; i < int(R::felder().size()); ++i) {
        const FeldInfo& f = R::felder()[i];
        R r;
        ASSERT_TRUE(r.setRoh(random));
        if (f.art == FeldArt::Text)
            r.setText(i, "Z");
        else if (f.art == FeldArt::Bytes)
            r.setBytes(i, QByteArray(f.width, '\x01'));
        else
            r.setZahl(i, 1);
        const QByteArray& b = r.roh();
        for (int k = 0; k < R::Laenge; ++k) {
            if (k < f.offset || k >= f.offset + f.width) {
                ASSERT_EQ(b.at(k), random.at(k)) << f.name << " " << f.index << " touched byte " << k;
            }
        }
    }
    R r;
    // A raw buffer one byte too long is refused, and the record stays blank.
    EXPECT_FALSE(r.setRoh(QByteArray(R::Laenge + 1, 'x')));
    EXPECT_EQ(r.roh(), R().roh());
}

// Snapshots the bytes of every field whose name starts with FREI (25 of them) in a random record,
// applies typical edits, then compares each spare field with its snapshot in table order.
TEST(SchuelerSatz, SpareFieldsSurviveAnEdit)
{
    QByteArray stored(SchuelerSatz::Laenge, '\0');
    QRandomGenerator rng(1);
    for (char& c : stored)
        c = char(rng.bounded(256));
    SchuelerSatz s;
    ASSERT_TRUE(s.setRoh(stored));
    std::vector<QByteArray> spare;
    for (const FeldInfo& f : SchuelerSatz::felder())
        if (QByteArray(f.name).startsWith("FREI"))
            spare.push_back(s.bytes(f));
    ASSERT_EQ(spare.size(), 25u);

    // What the pupil editor changes.
    s.setText(SchuelerSatz::VORNAMEN, "Anna Maria");
    s.setText(SchuelerSatz::RUFNAME, "Anna");
    s.setText(SchuelerSatz::GESCHLECHT, "W");
    s.setText(SchuelerSatz::GEBURTSDATUM, "01022012");
    s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 7);
    s.setZahl(SchuelerSatz::AUSTRITT, 0);
    s.setZeugnisdaten(SchuelerSatz::Z_LEGASTHENIE, "1");

    size_t k = 0;
    for (const FeldInfo& f : SchuelerSatz::felder()) {
        if (QByteArray(f.name).startsWith("FREI")) {
            EXPECT_EQ(s.bytes(f), spare[k++]) << f.name;
        }
    }
    EXPECT_EQ(s.roh().size(), 653);
}

TEST(SchuelerSatz, GradeLevelIsStoredAsInteger)
{
    SchuelerSatz s;
    s.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 7);
    // Integer fields are little-endian: JAHRGANGSSTUFE sits at offset 169 and AUSTRITT at 172.
    EXPECT_EQ(s.roh().mid(169, 2), QByteArray("\x07\x00", 2));
    s.setZahl(SchuelerSatz::AUSTRITT, 1);
    EXPECT_EQ(s.roh().mid(172, 2), QByteArray("\x01\x00", 2));
    KlassenSatz k;
    k.setZahl(KlassenSatz::K_JAHRGANGSSTUF, 7);
    EXPECT_EQ(k.roh().mid(23, 2), QByteArray("\x07\x00", 2));
    k.setZahl(KlassenSatz::K_FREI2, -2);
    // -2 is stored as the two's complement FE FF, low byte first.
    EXPECT_EQ(k.roh().mid(95, 2), QByteArray("\xFE\xFF", 2));
}

// FAMILIENNAME sits at offset 5 with width 30. Longer text is cut to 30 characters and shorter
// text is space-padded. Text is stored in a single-byte code page, so ü becomes 0xFC. wert drops
// the padding.
TEST(SchuelerSatz, TextFieldsCutAndPad)
{
    SchuelerSatz s;
    s.setText(SchuelerSatz::FAMILIENNAME, QString::fromUtf8("Müller-Lüdenscheidt-Wolfsburg-Hannover"));
    EXPECT_EQ(s.text(SchuelerSatz::FAMILIENNAME), QString::fromUtf8("Müller-Lüdenscheidt-Wolfsburg-"));
    // The literal is split after \xFC so that the hex escape does not swallow the following 'd'.
    EXPECT_EQ(s.roh().mid(5, 30), QByteArray("M\xFCller-L\xFC" "denscheidt-Wolfsburg-"));
    s.setText(SchuelerSatz::FAMILIENNAME, "Ott");
    EXPECT_EQ(s.roh().mid(5, 30), QByteArray("Ott").leftJustified(30, ' '));
    EXPECT_EQ(s.wert(SchuelerSatz::FAMILIENNAME), "Ott");
    s.setText(SchuelerSatz::RUFNAME, QString::fromUtf8("Ωmega"));
    EXPECT_EQ(s.wert(SchuelerSatz::RUFNAME), "?mega"); // outside the code page
}

// Fills ZEUGNISDATEN with 219 letters A..Z repeating, so each part reads back as a recognisable
// slice. For example, Z_FAECHERSPIEG is characters 1..3, "BCD".
TEST(SchuelerSatz, ReportDataParts)
{
    SchuelerSatz s;
    QString z(219, ' ');
    for (int i = 0; i < 219; ++i)
        z[i] = QChar('A' + i % 26);
    s.setText(SchuelerSatz::ZEUGNISDATEN, z);
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), "A");
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG), "BCD");
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_BEM2LISTE), z.mid(167, 44));
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_EIGENEBEM2), z.mid(218, 1));
    // A remark reference with a high byte survives as two characters.
    s.setZeugnisdaten(SchuelerSatz::Z_BEM1LISTE, IntZuStr(0x8D81 & 0x7FFF) + "<");
    EXPECT_EQ(StrZuInt(s.zeugnisdaten(SchuelerSatz::Z_BEM1LISTE)), 0x8D81 & 0x7FFF);
    EXPECT_EQ(s.roh().mid(220 + 58, 4), QByteArray("\x81\x0D<", 3) + ' ');
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_BEM1ANZ), z.mid(57, 1)); // neighbours untouched
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_BEM2ANZ), z.mid(166, 1));
    // A part starting at 219 lies past the 219-character string, so it reads as empty.
    EXPECT_EQ(s.zeugnisdaten(ZTeil{219, 2}), QString()); // outside the string
}

TEST(SchulSatz, SignatureFlags)
{
    struct Case {
        int byte;
        bool schulleitung, klassenleitung;
    };
    // Signature byte cases: 11 means both signatures, 10 school head only, 1 class teacher only,
    // and a space or 0 means neither.
    const Case cases[] = {{11, true, true}, {10, true, false}, {1, false, true}, {' ', false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SchulSatz s;
        s.setZahl(SchulSatz::S_UNTERSCHRIFT, c.byte);
        // Both are preset to true, so a case expecting false shows that unterschrift also clears
        // the flags.
        bool sl = true, kl = true;
        s.unterschrift(sl, kl);
        EXPECT_EQ(sl, c.schulleitung) << c.byte;
        EXPECT_EQ(kl, c.klassenleitung) << c.byte;
    }
    SchulSatz s;
    s.setUnterschrift(true, true);
    // setUnterschrift writes the flag byte at record offset 614.
    EXPECT_EQ(s.roh().at(614), char(11));
    s.setUnterschrift(false, true);
    EXPECT_EQ(s.roh().at(614), char(1));
}

// S_ZUGRIFFE is the Int16 at offset 620. zugriffeErhoehen stops at 32767 (bytes FF 7F) instead of
// wrapping to -32768.
TEST(SchulSatz, AccessCounterSaturates)
{
    SchulSatz s;
    s.setZahl(SchulSatz::S_ZUGRIFFE, 32766);
    s.zugriffeErhoehen();
    EXPECT_EQ(s.zahl(SchulSatz::S_ZUGRIFFE), 32767);
    s.zugriffeErhoehen();
    EXPECT_EQ(s.zahl(SchulSatz::S_ZUGRIFFE), 32767);
    EXPECT_EQ(s.roh().mid(620, 2), QByteArray("\xFF\x7F", 2));
    // Numbers are held to their field's range instead of wrapping round.
    s.setZahl(SchulSatz::S_ZUGRIFFE, 40000);
    EXPECT_EQ(s.zahl(SchulSatz::S_ZUGRIFFE), 32767);
    s.setZahl(SchulSatz::S_UNTERSCHRIFT, 300);
    // The byte field is clamped to its own range, 0..255.
    EXPECT_EQ(s.zahl(SchulSatz::S_UNTERSCHRIFT), 255);
}

// The pupil list covers record bytes 116..463 (348 bytes). neueListe zeroes it except list byte 2,
// which becomes 255, and leaves K_NAME as it was.
TEST(KlassenSatz, NewPupilListAndEntries)
{
    KlassenSatz k;
    k.setText(KlassenSatz::K_NAME, "5a");
    k.neueListe();
    QByteArray expected(348, '\0');
    expected[2] = char(255);
    EXPECT_EQ(k.schuelerliste(), expected);
    EXPECT_EQ(k.roh().mid(116, 4), QByteArray("\0\0\xFF\0", 4));
    EXPECT_EQ(k.text(KlassenSatz::K_NAME), "5a      ");

    k.setZahl(KlassenSatz::L_ANZAHL, 2);
    k.setSatzNr(1, 17);
    k.setSatzNr(2, 300);
    k.setZahl(KlassenSatz::L_ORDNUNG, 7);
    k.setZahl(KlassenSatz::L_SORTIERT, 20);
    // L_ANZAHL is an Int16 at 116, L_ORDNUNG a byte at 118 and L_SORTIERT a byte at 119 (0x14 =
    // 20). Record numbers follow from 120 as Int16s: 17 is 11 00, and 300 is 2C 01.
    EXPECT_EQ(k.roh().mid(116, 8), QByteArray("\x02\x00\x07\x14\x11\x00\x2C\x01", 8));
    EXPECT_EQ(k.satzNr(2), 300);
    k.setSatzNr(172, 5);
    // Slot 172 is at 120 + 2 * 171 = 462, the last two bytes of the record.
    EXPECT_EQ(k.roh().mid(462, 2), QByteArray("\x05\x00", 2));
    k.setSatzNr(173, 9); // outside the list: nothing written
    EXPECT_EQ(k.satzNr(173), 0);
    EXPECT_EQ(k.roh().size(), 464);
}

TEST(KlassenSatz, Signatory)
{
    // A space or "0" reads as 0, the digits 3 and 4 read as themselves, and 5 or any other
    // character gives -1.
    const std::pair<const char*, int> cases[] = {{" ", 0}, {"0", 0}, {"3", 3}, {"4", 4}, {"5", -1}, {"x", -1}};
    for (const auto& [in, out] : cases) {
        KlassenSatz k;
        k.setText(KlassenSatz::K_UNTERZEICHNER, in);
        EXPECT_EQ(k.unterzeichner(), out) << in; // 0..4: signatory 1..5
    }
}

TEST(KlVerzEintrag, Bytes)
{
    KlVerzEintrag e;
    e.setText(KlVerzEintrag::KlVerzName, "5/1");
    e.setZahl(KlVerzEintrag::KlVerzSatzNr, 12);
    e.setZahl(KlVerzEintrag::KlVerzPos, 3);
    // An 8-character space-padded name, then the record number and the position as one byte each.
    EXPECT_EQ(e.roh(), QByteArray("5/1     \x0C\x03", 10));
}

// The FspSatz layout as these offsets show it: the key at 1 (3 bytes), slot codes from 4 (3 bytes
// each, space-padded), slot 2's E and D flags as Int16s at 17 and 19, weight 30 at 301, and the
// text at 304.
TEST(FspSatz, SlotsAndDescription)
{
    FspSatz f;
    f.setText(FspSatz::FSP_SCHLUESSEL, "1RD");
    f.setFach(1, "D");
    f.setKzE(2, 1);
    f.setKzD(2, 2);
    f.setGewicht(30, "0");
    f.setText(FspSatz::FSP_TEXT, "Realschule");
    EXPECT_EQ(f.roh().mid(1, 3), QByteArray("1RD"));
    EXPECT_EQ(f.roh().mid(4, 3), QByteArray("D  "));
    EXPECT_EQ(f.roh().mid(17, 2), QByteArray("\x01\x00", 2)); // flag E of slot 2 at offset 17
    EXPECT_EQ(f.roh().mid(19, 2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(f.roh().mid(4 + 290 + 7, 3), QByteArray("0  "));
    EXPECT_EQ(f.roh().mid(304, 10), QByteArray("Realschule"));
    EXPECT_EQ(f.kzE(2), 1);
    EXPECT_EQ(f.kzD(2), 2);
    // Slot 31 does not exist, so it reads as empty.
    EXPECT_EQ(f.fach(31), QString());
}

TEST(FspSatz, UsedSlotCount)
{
    struct Case {
        const char* schulart;
        int filled;     // slots 1..filled hold codes
        int dashFrom;   // slots from here on hold "-  " (0: none)
        int count;
    };
    // VS with 25 codes counts 23, while RS with 25 counts 25. A padded "VS  " with 10 counts 10.
    // For GY, the "-" codes from slot 11 end the count at 10. The codes list always has 30
    // entries.
    const Case cases[] = {{"VS", 25, 0, 23}, {"RS", 25, 0, 25}, {"VS  ", 10, 0, 10},
                          {"GY", 12, 11, 10}, {"RS", 0, 0, 0},   {"SVS", 30, 0, 30}};
    for (const Case& c : cases) {
        SchulSatz s;
        s.setText(SchulSatz::S_SCHULART, c.schulart);
        FspSatz f;
        for (int k = 1; k <= c.filled; ++k)
            f.setFach(k, c.dashFrom && k >= c.dashFrom ? "-" : QString("F%1").arg(k));
        const FspFaecher r = FspStFaecher(f, s);
        EXPECT_EQ(r.anzahl, c.count) << c.schulart << " " << c.filled;
        EXPECT_EQ(r.codes.size(), 30);
    }
    // Slot codes and flags come through as stored.
    SchulSatz s;
    FspSatz f;
    f.setFach(3, "E");
    f.setKzE(3, 1);
    f.setKzD(3, 1);
    // Slot 3 is filled but slots 1 and 2 are blank, and the count is still 3.
    const FspFaecher r = FspStFaecher(f, s);
    EXPECT_EQ(r.codes.at(2), "E  ");
    EXPECT_EQ(r.e.at(2), 1);
    EXPECT_EQ(r.d.at(2), 1);
    EXPECT_EQ(r.anzahl, 3);
}

TEST(BempersSatz, Header)
{
    BempersSatz b;
    // The header's highest number lands as a little-endian Int32 at offset 6, followed by the
    // first free number.
    b.setKopf(300, 0);
    EXPECT_EQ(b.roh().mid(6, 4), QByteArray("\x2C\x01\x00\x00", 4));
    EXPECT_EQ(b.kopfHoechsteNr(), 300);
    EXPECT_EQ(b.kopfErsterFreier(), 0);
    b.setZahl(BempersSatz::SCHUELERNR, 123456);
    // SCHUELERNR is an Int32 at offset 0: 123456 = 0x0001E240.
    EXPECT_EQ(b.roh().left(4), QByteArray("\x40\xE2\x01\x00", 4));
}

TEST(Satz, BlankRecordAndTrim)
{
    SchlSatz s;
    // A blank record is spaces in text fields and zeros in number fields, as the ZFormSatz bytes
    // show.
    EXPECT_EQ(s.roh(), QByteArray(54, ' '));
    ZFormSatz z;
    EXPECT_EQ(z.roh().mid(21, 2), QByteArray(2, '\0'));
    EXPECT_EQ(z.roh().mid(1, 10), QByteArray(10, ' '));
    TrennSatz t;
    t.setText(TrennSatz::TR_WORT, "  Haus");
    EXPECT_EQ(t.wert(TrennSatz::TR_WORT), "Haus");
    EXPECT_EQ(t.text(TrennSatz::TR_WORT).size(), 30);
    BemerkSatz b;
    b.setText(BemerkSatz::BEM_STATUS, "*");
    EXPECT_TRUE(b.geloescht());
    // A field never written (zero bytes) reads as empty.
    QByteArray zeros(BemerkSatz::Laenge, '\0');
    ASSERT_TRUE(b.setRoh(zeros));
    // All-zero bytes in a text field read as an empty value, not as NUL characters.
    EXPECT_EQ(b.wert(BemerkSatz::BEM_SCHLUESSEL), "");
}
