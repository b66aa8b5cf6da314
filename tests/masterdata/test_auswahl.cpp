// The pupil selection box without a display: loading, class click, name search, taking a
// pupil or a search hit, and the hits the box refuses.
#include "StammFixture.h"
#include "masterdata/Schuelerauswahl.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

class Auswahl : public ::testing::Test {
protected:
    ScriptedDialogsGuard d;
    StammDaten t;

    void zweiKlassen()
    {
        t.b.klasse("5a", 5);
        t.b.klasse("6b", 6);
        t.b.schueler("5a", "Zander", "Tom", "M");
        t.b.schueler("5a", "Meier", "Anna", "W");
        t.b.schueler("6b", "Berg", "Eva", "W");
        t.b.schueler("6b", QString::fromUtf8("Müller"), "Jan", "M");
        t.b.schueler("6b", "Meier", "Otto", "M");
        ASSERT_TRUE(t.laden());
    }
};

} // namespace

TEST_F(Auswahl, LoadListsTheFirstClassAndClickListsAnother)
{
    zweiKlassen();
    Schuelerauswahl a(t.g);
    a.laden();
    EXPECT_EQ(a.List1.zeilen, QStringList({"5a      ", "6b      "}));
    EXPECT_EQ(a.List1.auswahl, 0);
    EXPECT_EQ(a.List2.zeilen, QStringList({"Zander Tom", "Meier Anna"}));
    EXPECT_EQ(a.List2.auswahl, 0);
    EXPECT_EQ(t.g.KlSchuelerAnz, 2);

    a.Text1 = "Me";
    a.klasseKlick(1);
    EXPECT_TRUE(a.Text1.isEmpty());
    EXPECT_FALSE(a.SuchModus);
    EXPECT_EQ(a.List2.zeilen, QStringList({"Berg Eva", QString::fromUtf8("Müller Jan"), "Meier Otto"}));
    EXPECT_EQ(t.g.KlSchuelerAnz, 3);
    EXPECT_EQ(t.g.KlSchuelerSatzNr[1], 3);
    EXPECT_EQ(t.g.KlSchuelerSatzNr[3], 5);

    // Taking a pupil of the class list: its position in the list.
    a.setSchuelerAuswahl(2);
    ASSERT_TRUE(a.uebernehmen());
    EXPECT_EQ(a.Ergebnis, 1);
    EXPECT_EQ(t.g.KlSchuelerPos, 3);
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST_F(Auswahl, SearchAndTakeAHitGivesItsPlaceInItsClass)
{
    zweiKlassen();
    Schuelerauswahl a(t.g);
    a.laden();

    a.Text1.clear();
    EXPECT_FALSE(a.suchen());
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Mindestens ein Buchstabe!"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Nameneingabe"));
    EXPECT_FALSE(a.SuchModus);

    a.Text1 = "me";
    ASSERT_TRUE(a.suchen());
    EXPECT_TRUE(a.SuchModus);
    EXPECT_EQ(a.List1.auswahl, -1);
    // Hits in key order, whatever their class: family name (30), "|", call name (20).
    ASSERT_EQ(a.List2.zeilen.size(), 2);
    EXPECT_EQ(a.List2.zeilen.at(0), QStringLiteral("Meier").leftJustified(30) + "|" + QStringLiteral("Anna").leftJustified(20));
    EXPECT_EQ(a.List2.zeilen.at(1).left(36), QStringLiteral("Meier").leftJustified(30) + "|Otto ");
    EXPECT_EQ(a.List2.auswahl, 0);

    // Otto Meier is the third pupil of 6b.
    a.setSchuelerAuswahl(1);
    ASSERT_TRUE(a.uebernehmen());
    EXPECT_EQ(t.g.KlSchuelerPos, 3);
    EXPECT_EQ(a.List1.auswahl, 1);
    EXPECT_EQ(a.List2.zeilen, QStringList({"Berg Eva", QString::fromUtf8("Müller Jan"), "Meier Otto"}));
    EXPECT_EQ(a.List2.auswahl, 2);
    EXPECT_FALSE(a.SuchModus);
    EXPECT_TRUE(a.Text1.isEmpty());
    EXPECT_EQ(t.g.KlSchuelerAnz, 3);
    EXPECT_EQ(t.g.KlSchuelerSatzNr[3], 5);

    // Umlauts fold: "Mü" finds Müller.
    a.Text1 = QString::fromUtf8("Mü");
    ASSERT_TRUE(a.suchen());
    ASSERT_EQ(a.List2.zeilen.size(), 1);
    EXPECT_TRUE(a.List2.zeilen.at(0).startsWith(QString::fromUtf8("Müller")));
}

TEST_F(Auswahl, SearchWithoutHitAndEmptyDataSet)
{
    zweiKlassen();
    Schuelerauswahl a(t.g);
    a.laden();
    a.Text1 = "Xy";
    ASSERT_TRUE(a.suchen());
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Keinen Schüler gefunden!"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Schülersuche"));
    EXPECT_TRUE(a.SuchModus);
    EXPECT_EQ(a.List2.anzahl(), 0);
    const qint16 vorher = t.g.KlSchuelerPos;
    EXPECT_FALSE(a.uebernehmen());
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Kein Schüler ausgewählt!"));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Velto"));
    EXPECT_EQ(t.g.KlSchuelerPos, vorher);
}

TEST_F(Auswahl, DataSetWithoutClasses)
{
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    a.laden();
    EXPECT_EQ(a.List1.anzahl(), 0);
    EXPECT_EQ(a.List2.anzahl(), 0);
    EXPECT_FALSE(a.uebernehmen());
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Kein Schüler ausgewählt!"));
}

TEST_F(Auswahl, ClassWithoutPupilsHasNoSelection)
{
    t.b.klasse("1a", 1);
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    a.laden();
    EXPECT_EQ(a.List1.auswahl, 0);
    EXPECT_EQ(a.List2.anzahl(), 0);
    EXPECT_EQ(a.List2.auswahl, -1);
}

// More hits than a class can hold: the current list grows and a hit far down is taken back
// into its class.
TEST_F(Auswahl, ManyHitsAreNoOverflow)
{
    t.b.klasse("7a", 7);
    t.b.klasse("7b", 7);
    for (int i = 0; i < 150; ++i) {
        t.b.schueler("7a", "Muster", QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), "M");
        t.b.schueler("7b", "Muster", QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), "W");
    }
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    a.laden();
    a.Text1 = "Muster";
    ASSERT_TRUE(a.suchen());
    ASSERT_EQ(a.List2.anzahl(), 300);
    EXPECT_EQ(t.g.KlSchuelerAnz, 300);
    // Hit 261 (0-based 260) is "Muster B110", the 111th pupil of 7b.
    a.setSchuelerAuswahl(260);
    ASSERT_TRUE(a.uebernehmen());
    EXPECT_EQ(a.List1.auswahl, 1);
    EXPECT_EQ(t.g.KlSchuelerPos, 111);
    EXPECT_EQ(t.g.KlSchuelerAnz, 150);
    EXPECT_EQ(a.List2.zeilen.at(110), QStringLiteral("Muster B110"));
}

// A hit that cannot be placed in a class list is refused and the hit list stays.
TEST_F(Auswahl, HitWithoutClassOrListEntryIsRefused)
{
    t.b.klasse("5a", 5);
    t.b.klasse("6b", 6);
    t.b.schueler("5a", "Adler", "Ida", "W")->setText(SchuelerSatz::KLASSE, "9z");   // class unknown
    t.b.schueler("5a", "Amsel", "Udo", "M")->setText(SchuelerSatz::KLASSE, "6b");   // not in 6b's list
    ASSERT_TRUE(t.laden());
    Schuelerauswahl a(t.g);
    a.laden();
    a.Text1 = "A";
    ASSERT_TRUE(a.suchen());
    ASSERT_EQ(a.List2.anzahl(), 2);
    const qint16 pos = t.g.KlSchuelerPos;

    a.setSchuelerAuswahl(0);
    EXPECT_FALSE(a.uebernehmen());
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Die Klasse \"9z\" des Schülers steht nicht im Klassenverzeichnis.\r\n"
                                                    "Der Schüler kann nicht übernommen werden."));
    EXPECT_EQ(d->lastMessage().title, QStringLiteral("Schülersuche"));

    a.setSchuelerAuswahl(1);
    EXPECT_FALSE(a.uebernehmen());
    EXPECT_EQ(d->lastMessage().text, QStringLiteral("Der Schüler steht nicht in der Schülerliste der Klasse 6b.\r\n"
                                                    "Der Schüler kann nicht übernommen werden."));
    EXPECT_TRUE(a.SuchModus);
    EXPECT_EQ(a.List2.anzahl(), 2);
    EXPECT_EQ(a.Ergebnis, 2);
    EXPECT_EQ(t.g.KlSchuelerPos, pos);
}

// The box stays loaded between showings while other commands make other pupil lists
// current: shown again, it takes the pupil it shows, of its class or its search.
TEST_F(Auswahl, ShownAgainTakesThePupilItShows)
{
    zweiKlassen();
    Schuelerauswahl a(t.g);
    a.laden();
    a.setSchuelerAuswahl(1); // 5a: Meier Anna, record 2
    TextListe andere;
    ASSERT_TRUE(SchuelerInListe(t.g, 2, andere)); // another command lists class 6b
    a.auffrischen();
    EXPECT_EQ(a.List2.auswahl, 1);
    ASSERT_TRUE(a.uebernehmen());
    EXPECT_EQ(t.g.KlSchuelerSatzNr[size_t(t.g.KlSchuelerPos)], 2);

    // The same for a search: the hits are the current list again.
    a.Text1 = "Me";
    ASSERT_TRUE(a.suchen());
    a.setSchuelerAuswahl(1);
    const int treffer = t.g.KlSchuelerSatzNr[2];
    ASSERT_TRUE(SchuelerInListe(t.g, 1, andere));
    a.auffrischen();
    EXPECT_TRUE(a.SuchModus);
    EXPECT_EQ(t.g.KlSchuelerSatzNr[2], treffer);
    EXPECT_TRUE(d->messages().isEmpty());
}
