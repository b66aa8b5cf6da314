// A window made from a description alone (no code of its own), offscreen: what the other
// entry windows rely on when they are added as data: pages, the sentence field, a key box,
// its own kind-change rule, the page not handed on, line-based space limits.
#include "EntryFixture.h"
#include "TestAnwendung.h"
#include "entry/common/ui/Bemerkungsfeld.h"
#include "entry/common/ui/EingabeFenster.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace velto;
using namespace velto::testing;

namespace {

FensterBeschreibung beschreibung(PlatzMass mass = PlatzMass::Cm)
{
    FensterBeschreibung f;
    f.name = QStringLiteral("TestFenster");
    for (int i = 0; i < 3; ++i) {
        BemerkungsfeldBeschreibung b;
        b.nr = i;
        b.seite = i == 2 ? 1 : 0;
        b.entwurf = QRect(0, 840 + 1500 * (i % 2), 8000, 1200);
        b.ueberschrift = QStringLiteral("Feld %1").arg(i);
        b.ueberschriftOben = true;
        f.felder << b;
    }
    SchluesselfeldBeschreibung sport;
    sport.name = QStringLiteral("SportBefr");
    sport.teil = 7;
    sport.maskenFeld = 51;
    sport.ort = QRect(9000, 3840, 255, 285);
    sport.zeichen = [](const QString&, QChar c) { return SportZeichen(c); };
    sport.satz = SchluesselSatz::SportBefreit;
    f.schluessel << sport;
    f.satzMitLeerzeichen = false;
    f.seiteMerken = false;
    f.platzMass = mass;
    f.zeugnisartWechsel = [](const WechselLage&, const QString& alt, const QString& neu) {
        if (alt == QLatin1String("J") && neu == QLatin1String("Z"))
            return Wechselpruefung{Wechselpruefung::Erlaubt, {}, {}};
        return Wechselpruefung{Wechselpruefung::Abgelehnt, QStringLiteral("nur Z"), QStringLiteral("Ändern der Zeugnisart")};
    };
    return f;
}

class EingabeFensterTest : public EntryFixture {
protected:
    void SetUp() override
    {
        velto::testing::TestAnwendung();
        EntryFixture::SetUp();
        einstellungen += QStringLiteral("[TestFenster]\n10.0,3.0\n10.0,1.0\n10.0,2.0\n");
    }
    std::unique_ptr<EingabeFenster> fenster(qint16 seite = 0)
    {
        auto f = std::make_unique<EingabeFenster>(g, std::make_unique<EingabeZeugnis>(g, m_b));
        EXPECT_TRUE(f->laden(seite, QStringLiteral("TestFenster")));
        return f;
    }
    FensterBeschreibung m_b = beschreibung();
};

} // namespace

TEST_F(EingabeFensterTest, OpensFromTheDescriptionAlone)
{
    laden(1);
    auto f = fenster(1);
    EXPECT_EQ(f->windowTitle(), "Jahreszeugnis");
    EXPECT_EQ(f->findChild<QStackedWidget*>()->count(), 2);
    EXPECT_EQ(f->findChild<QStackedWidget*>()->currentIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->feld(i)->control()->text(), " -/-");
    EXPECT_EQ(f->feld(3), nullptr);
    EXPECT_EQ(f->notenFeld(0), nullptr);
    EXPECT_EQ(f->klassenzielFeld(), nullptr);
    ASSERT_TRUE(f->sportFeld());
    EXPECT_TRUE(f->findChild<QPushButton*>("CmdSeite1"));
}

TEST_F(EingabeFensterTest, KeyBoxSentenceGoesToTheLastFieldWithoutSeparator)
{
    laden(1);
    auto f = fenster();
    g.ZeugnisTeile[7] = "-";
    f->feld(2)->control()->setText("Kim malt gern.");
    QTest::keyClicks(f->sportFeld(), "t");
    EXPECT_EQ(g.ZeugnisTeile[7], "T");
    EXPECT_EQ(f->feld(2)->control()->text(), "Die Schülerin war vom Unterricht im Fach Sport teilweise befreit.Kim malt gern.");
}

TEST_F(EingabeFensterTest, OwnKindRuleAndThePageIsNotHandedOn)
{
    laden(1);
    auto f = fenster(1);
    f->show();
    QApplication::setActiveWindow(f.get());
    f->zeugnisartFeld()->setFocus();
    QTest::keyClicks(f->zeugnisartFeld(), "a");
    EXPECT_FALSE(f->ergebnis().weiter);
    ASSERT_FALSE(dialoge->messages().isEmpty());
    EXPECT_EQ(dialoge->messages().last().text, "nur Z");
    EXPECT_EQ(g.ZeugnisTeile[1], "J");

    f->zeugnisartFeld()->setFocus();
    QTest::keyClicks(f->zeugnisartFeld(), "z");
    ASSERT_TRUE(f->ergebnis().weiter);
    EXPECT_EQ(f->ergebnis().seite, 0);
    ASSERT_TRUE(SchuelerLesen(g, 1));
    EXPECT_EQ(g.ZeugnisTeile[1], "Z");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFile::exists(daten + QStringLiteral("Z_3-a_1_Adler_%1.RTF").arg(i))) << i;
}

TEST_F(EingabeFensterTest, SpaceLimitsInCardLines)
{
    laden(1);
    const FensterBeschreibung zeilen = beschreibung(PlatzMass::Zeilen);
    EingabeZeugnis z(g, zeilen);
    ASSERT_TRUE(z.oeffnen(QStringLiteral("TestFenster"), 0));
    const QList<Platzgrenze> gr = z.grenzen();
    ASSERT_EQ(gr.size(), 3);
    EXPECT_DOUBLE_EQ(gr[0].cm, 3 * CmProZeile);
    EXPECT_EQ(gr[0].praefix, "Platz im Zeugnis: ");
    EXPECT_DOUBLE_EQ(gr[1].cm, 1 * CmProZeile);
}
