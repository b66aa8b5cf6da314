// The password of a data set in its school record: comparison, counting, and a change.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"
#include "shell/Passwort.h"
#include "shell/ShellFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::testing;

TEST(Passwort, Comparison)
{
    struct Case { const char* eingabe; const char* gespeichert; bool passt; };
    const Case cases[] = {
        {"", "     ", true},       // no password set
        {"   ", "     ", true},
        {"ab", "ab   ", true},
        {"  ab ", "ab   ", true},  // blanks around the entry are dropped
        {"AB", "ab   ", false},    // letter case counts
        {"", "ab   ", false},
        {"abcde", "abcde", true},
        {"abcdef", "abcde", true}, // cut to the field's 5 characters
        {"a b", "a b  ", true},
        {"ab", " ab  ", false},    // a stored leading blank can never be typed
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswortPasst(c.eingabe, c.gespeichert), c.passt) << c.eingabe << "|" << c.gespeichert;
    EXPECT_EQ(PasswortFeld(" x "), "x    ");
    EXPECT_FALSE(PasswortZulaessig(" x"));
    EXPECT_TRUE(PasswortZulaessig("x "));
    EXPECT_TRUE(PasswortZulaessig(""));
}

namespace {

class PasswortDatei : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    VlGlobal g;
    ScriptedDialogsGuard dialoge;
    void SetUp() override
    {
        g.DatPfad = tmp.path() + "/d/";
        ASSERT_TRUE(datensatzSchreiben(g.DatPfad, QString(), "ab"));
        ASSERT_TRUE(StammDateienOeffnen(g));
    }
    SchulSatz gespeichert()
    {
        SchulSatz s;
        s.setRoh(liesDatei(g.DatPfad + "ALDATZ.DAT").left(SchulSatz::Laenge));
        return s;
    }
};

} // namespace

TEST_F(PasswortDatei, CounterCountsAndStopsAtItsLimit)
{
    QString p;
    ASSERT_TRUE(PasswortLesen(g, p));
    EXPECT_EQ(p, "ab   ");
    ASSERT_TRUE(ZugriffZaehlen(g));
    ASSERT_TRUE(ZugriffZaehlen(g));
    EXPECT_EQ(gespeichert().zahl(SchulSatz::S_ZUGRIFFE), 2);

    SchulSatz s = gespeichert();
    s.setZahl(SchulSatz::S_ZUGRIFFE, 32766);
    ASSERT_TRUE(SatzSchreiben(g, g.DateiNrALDATZ, 1, s));
    ASSERT_TRUE(ZugriffZaehlen(g));
    ASSERT_TRUE(ZugriffZaehlen(g));
    EXPECT_EQ(gespeichert().zahl(SchulSatz::S_ZUGRIFFE), 32767);
}

TEST_F(PasswortDatei, ChangeWritesTheFieldAndResetsTheCounter)
{
    ASSERT_TRUE(ZugriffZaehlen(g));
    const QByteArray vorher = gespeichert().roh();
    ASSERT_EQ(PasswortSpeichern(g, "Neu1"), PasswortAenderung::Gespeichert);
    const SchulSatz s = gespeichert();
    EXPECT_EQ(s.text(SchulSatz::S_PASSWORT), "Neu1 ");
    EXPECT_EQ(s.zahl(SchulSatz::S_ZUGRIFFE), 0);
    // Only the two fields changed: the password stays in its 5 characters.
    EXPECT_EQ(s.roh().left(615), vorher.left(615));
    EXPECT_EQ(s.roh().size(), 622);
    // The school file is open again under its number.
    EXPECT_GT(g.DateiNrALDATZ, 0);
    QString p;
    ASSERT_TRUE(PasswortLesen(g, p));
    EXPECT_EQ(p, "Neu1 ");

    EXPECT_EQ(PasswortSpeichern(g, " x"), PasswortAenderung::NichtGeschrieben);
    EXPECT_EQ(gespeichert().text(SchulSatz::S_PASSWORT), "Neu1 ");
    ASSERT_EQ(PasswortSpeichern(g, ""), PasswortAenderung::Gespeichert);
    EXPECT_EQ(gespeichert().text(SchulSatz::S_PASSWORT), "     ");
}
