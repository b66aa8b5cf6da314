// The report-data string of a pupil: split into the 30 report parts and the two joins back,
// with the flags that share positions with the compulsory-elective rows.
#include "records/dienste/LadeDaten.h"
#include "records/Saetze.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

using Teile = std::array<QString, 31>;

// A stored string whose every position is distinct and recognisable.
QString gespeichert()
{
    QString z;
    for (int i = 0; i < 219; ++i)
        z += QChar(0x21 + i % 90);
    return z;
}

SchuelerSatz satzMit(const QString& zeugnisdaten)
{
    SchuelerSatz s;
    s.setZeugnisdaten(ZTeil{1, 219}, zeugnisdaten);
    return s;
}

Teile teileAus(const QString& zeugnisdaten)
{
    Teile t;
    ZeugnisTeileAusSatz(satzMit(zeugnisdaten), t);
    return t;
}

} // namespace

TEST(Zeugnisdaten, SplitThenFullJoinGivesTheStringBack)
{
    // Positions 48 and 49 already hold flag-like bytes, so the round trip is exact.
    QString z = gespeichert();
    z[47] = QLatin1Char('1');
    z[48] = QLatin1Char('0');
    z[57] = QChar(0); // a count character of code 0
    const Teile t = teileAus(z);
    EXPECT_EQ(t[4].size(), 16);
    EXPECT_EQ(t[12].size(), 44);
    EXPECT_EQ(ZeugnisdatenFuegen(ZeugnisFuegung::Ganz, QString(), t), z);
}

TEST(Zeugnisdaten, FlagsAtPositions48And49)
{
    struct Fall {
        QChar pos48, pos49;
        const char* teil25;
        const char* teil26;
    };
    const Fall faelle[] = {
        {QLatin1Char(' '), QLatin1Char(' '), "0", "0"},
        {QLatin1Char('1'), QLatin1Char(' '), "1", "0"},
        {QLatin1Char(' '), QLatin1Char('1'), "0", "1"},
        {QLatin1Char('0'), QLatin1Char('1'), "0", "1"},
    };
    for (const Fall& f : faelle) {
        QString z(219, QLatin1Char(' '));
        z[47] = f.pos48;
        z[48] = f.pos49;
        const Teile t = teileAus(z);
        EXPECT_EQ(t[25], f.teil25);
        EXPECT_EQ(t[26], f.teil26);
        // A blank flag is written back as "0".
        const QString neu = ZeugnisdatenFuegen(ZeugnisFuegung::Ganz, QString(), t);
        EXPECT_EQ(neu.mid(47, 2), QString(f.teil25) + f.teil26);
    }
}

TEST(Zeugnisdaten, FourthElectiveRowSharesItsCodeWithTheFlags)
{
    Teile t;
    t[4] = QString(12, QLatin1Char(' ')) + "ABC2";
    t[25] = "1";
    t[26] = "1";
    const QString z = ZeugnisdatenFuegen(ZeugnisFuegung::Ganz, QString(), t);
    EXPECT_EQ(z.mid(46, 4), "A112");
    EXPECT_EQ(teileAus(z)[4].right(4), "A112");
}

TEST(Zeugnisdaten, FullJoinCutsAndPadsParts)
{
    Teile t;
    t[1] = "JX";                     // longer than its one position
    t[2] = "3R";                     // shorter: the rest stays blank
    t[12] = QString(48, QLatin1Char('s')); // reaches into 212-215 ...
    t[27] = "1";                     // ... where the given-up flags win
    t[28] = "0";
    const QString z = ZeugnisdatenFuegen(ZeugnisFuegung::Ganz, gespeichert(), t);
    EXPECT_EQ(z.size(), 219);
    EXPECT_EQ(z.left(4), "J3R ");
    EXPECT_EQ(z.mid(167, 44), QString(44, QLatin1Char('s')));
    EXPECT_EQ(z.mid(211, 4), "10ss");
    EXPECT_EQ(z.mid(4, 30), QString(30, QLatin1Char(' '))); // nothing taken from the stored string
}

TEST(Zeugnisdaten, PartialJoinTouchesOnlyItsPositions)
{
    const QString alt = gespeichert();
    Teile t = teileAus(alt);
    t[1] = "U";
    t[2] = "4RD";
    t[3] = QString(30, QLatin1Char('2'));
    t[6] = "N";
    t[7] = "V";
    // Parts the primary windows do not own are ignored even when changed in memory.
    t[8] = "J";
    t[9] = QString(QChar(0));
    t[25] = "1";
    const QString z = ZeugnisdatenFuegen(ZeugnisFuegung::Teilweise, alt, t);
    ASSERT_EQ(z.size(), 219);
    for (int i = 0; i < 219; ++i) {
        const int pos = i + 1;
        QChar erwartet = alt.at(i);
        if (pos == 1)
            erwartet = QLatin1Char('U');
        else if (pos >= 2 && pos <= 4)
            erwartet = t[2].at(pos - 2);
        else if (pos >= 5 && pos <= 34)
            erwartet = QLatin1Char('2');
        else if (pos == 55)
            erwartet = QLatin1Char('N');
        else if (pos == 56)
            erwartet = QLatin1Char('V');
        EXPECT_EQ(z.at(i), erwartet) << "position " << pos;
    }
    // A shorter grade part leaves the stored grades beyond it.
    t[3] = "12";
    const QString kurz = ZeugnisdatenFuegen(ZeugnisFuegung::Teilweise, alt, t);
    EXPECT_EQ(kurz.mid(4, 2), "12");
    EXPECT_EQ(kurz.mid(6, 28), alt.mid(6, 28));
}

TEST(Zeugnisdaten, JoinIntoRecordKeepsOtherFields)
{
    SchuelerSatz s = satzMit(gespeichert());
    s.setText(SchuelerSatz::FAMILIENNAME, "Beispiel");
    s.setText(SchuelerSatz::DURCHSCHNITT, "2,33");
    Teile t = teileAus(gespeichert());
    t[1] = "Z";
    ZeugnisTeileInSatz(ZeugnisFuegung::Teilweise, t, s);
    EXPECT_EQ(s.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), "Z");
    EXPECT_EQ(s.zeugnisdaten(ZTeil{2, 218}), gespeichert().mid(1));
    EXPECT_EQ(s.text(SchuelerSatz::FAMILIENNAME).trimmed(), "Beispiel");
    EXPECT_EQ(s.text(SchuelerSatz::DURCHSCHNITT), "2,33");
}
