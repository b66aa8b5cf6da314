// The text helpers: two-character integers, sort-key folding, remark cleaning, names and
// the DOS code-page conversions, as tables of cases.
#include "platform/codepage/CodePage.h"
#include "records/Texte.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A string of the given 1252 codes.
QString codes(std::initializer_list<int> cs)
{
    QByteArray b;
    for (int c : cs)
        b.append(static_cast<char>(c));
    return codepage::fromCp1252(b);
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST(TwoCharInteger, Cases)
{
    struct Case {
        int n;
        int lo, hi;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {7, 7, 0}, {255, 255, 0}, {256, 0, 1}, {300, 44, 1},
                          {32767, 255, 127}, {0x8D81 - 65536, 0x81, 0x8D}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const QString s = IntZuStr(c.n);
        ASSERT_EQ(s.size(), 2);
        EXPECT_EQ(s, codes({c.lo, c.hi}));
        EXPECT_EQ(IntZuBytes(c.n), codepage::toCp1252(codes({c.lo, c.hi})));
        EXPECT_EQ(StrZuInt(s), qint16(c.n));
        EXPECT_EQ(StrZuInt(IntZuBytes(c.n)), qint16(c.n));
    }
    // Every byte value survives the trip through a character and back.
    for (int lo = 0; lo < 256; ++lo)
        EXPECT_EQ(StrZuInt(codes({lo, 1})), 256 + lo) << lo;
}

TEST(TwoCharInteger, CheckedReading)
{
    EXPECT_EQ(StrZuIntGeprueft(IntZuStr(300)), 300);
    EXPECT_EQ(StrZuIntGeprueft(IntZuStr(32767)), 32767);
    EXPECT_EQ(StrZuIntGeprueft(IntZuStr(0)), 0);
    EXPECT_FALSE(StrZuIntGeprueft(codes({0, 128})).has_value()); // high byte 128: outside 0..32767
    EXPECT_FALSE(StrZuIntGeprueft(codes({5})).has_value());       // one character only
    EXPECT_FALSE(StrZuIntGeprueft(QString()).has_value());
    EXPECT_EQ(StrZuInt(codes({5})), 5); // the unchecked form reads a missing byte as 0
}

TEST(Umlaute, Folding)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Größe", "GROESSE"},         {"Übergröße", "UEBERGROESSE"}, {"Meier Anna", "MEIER ANNA"},
        {"Mü", "MUE"},                {"äöüß", "AEOEUESS"},          {"ÄÖÜ", "AEOEUE"},
        {"straße", "STRASSE"},        {"µ", "µ"},                    {"", ""},
        {"é", "É"},                   {"ÄÄ", "AEAE"}};
    for (const auto& [in, out] : cases) {
        QString s = u(in);
        Umlaute(s);
        EXPECT_EQ(s, u(out)) << in;
    }
}

TEST(TextBereinigen, Cases)
{
    const std::pair<QString, QString> cases[] = {
        {"a * b", "a b"},
        {"a*b", "ab"},
        {"a   b", "a b"},
        {QString("ab") + QChar(31) + "c", "abc"},
        {"** x", "x"},
        {"Hau*s* und* Hof", "HausundHof"},
        {"", ""}};
    for (const auto& [in, out] : cases) {
        QString s = in;
        TextBereinigen(s);
        EXPECT_EQ(s, out) << in.toStdString();
    }
}

TEST(ErsetzeAlle, Cases)
{
    struct Case {
        QChar c;
        QString pair, in, out;
    };
    const Case cases[] = {{QChar(0xC4), "AE", u("ÄrgerÄ"), "AErgerAE"},
                          {QChar(0xC4), "AE", u("ÄÄ"), "AEAE"},
                          {'A', "AA", "ABA", "AABAA"}, // the search goes on behind the inserted pair
                          {'x', "yz", "abc", "abc"}};
    for (const Case& c : cases) {
        QString s = c.in;
        ErsetzeAlle(c.c, c.pair, s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(NameNorm, Cases)
{
    struct Case {
        QString in;
        int length;
        QString out;
    };
    const Case cases[] = {{"O'Neil-Smith", 0, "ONEILSMITH"},
                          {u("Müller"), 10, "MUELLER   "},
                          {u("Weiß"), 0, "WEISS"},
                          {u("Ärzte"), 0, "AERZTE"},
                          {"St. Peter", 0, "ST PETER"},
                          {"Abcdefghijkl", 5, "ABCDE"},
                          {QString("a") + QChar(0xFF) + "b", 0, "A B"}};
    for (const Case& c : cases) {
        QString s = c.in;
        NameNorm(s, c.length);
        EXPECT_EQ(s, c.out) << c.in.toStdString();
    }
}

TEST(ZeichenWandeln, Cases)
{
    const std::pair<QString, QString> cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"{|}", "[\\]"},
        {"~", "~"},                                   // 126 stays
        {codes({132, 148, 129}), codes({142, 153, 154})}, // DOS ä ö ü to Ä Ö Ü
        {codes({225}), codes({225})},                 // DOS ß stays
        {codes({228}), codes({228})},                 // a Windows ä is not touched
        {"", ""}};
    for (const auto& [in, out] : cases) {
        QString s = in;
        const QString r = ZeichenWandeln(s);
        EXPECT_EQ(s, out);
        EXPECT_EQ(r, out);
    }
    QByteArray b("ab\x84");
    ZeichenWandeln(b);
    EXPECT_EQ(b, QByteArray("AB\x8E"));
}

TEST(OemZuAnsi, Table)
{
    const std::pair<int, int> table[] = {{129, 252}, {132, 228}, {142, 196}, {148, 246},
                                         {153, 214}, {154, 220}, {225, 223}};
    for (const auto& [dos, ansi] : table) {
        QString s = codes({dos});
        OemZuAnsi(s);
        EXPECT_EQ(s, codes({ansi})) << dos;
        QByteArray b(1, char(dos));
        OemZuAnsi(b);
        EXPECT_EQ(b, QByteArray(1, char(ansi)));
    }
    // 32..126 and high codes outside the table stay.
    QString plain = "Hallo Welt ~ {}";
    OemZuAnsi(plain);
    EXPECT_EQ(plain, "Hallo Welt ~ {}");
    QString high = codes({130, 200, 10});
    OemZuAnsi(high);
    EXPECT_EQ(high, codes({130, 200, 10}));
}

// The German form of a number, in every form the program writes one: fixed places, the
// shortest form of up to 15 significant digits, and counts of hundredths.
TEST(ZahlMitKomma, Table)
{
    struct Fall {
        double wert;
        int stellen;
        char format;
        const char* text;
    } faelle[] = {
        {2.5, 2, 'f', "2,50"},        {3, 2, 'f', "3,00"},   {-1.24, 1, 'f', "-1,2"},
        {233 / 100.0, 2, 'f', "2,33"}, {600 / 100.0, 2, 'f', "6,00"}, {1 / 100.0, 2, 'f', "0,01"},
        {0.1, 15, 'g', "0,1"},        {1.27, 15, 'g', "1,27"}, {-2.5, 15, 'g', "-2,5"},
        {12, 15, 'g', "12"},          {1e20, 15, 'g', "1e+20"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ZahlMitKomma(f.wert, f.stellen, f.format), QString::fromLatin1(f.text)) << f.text;
    EXPECT_EQ(ZahlMitKomma(2.345678), "2,35"); // two places unless told
}
