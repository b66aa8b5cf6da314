// Choosing the report-entry window and the dispatcher loop.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/VlGlobal.h"
#include "records/dienste/Klassen.h"
#include "reporttext/ZeigeZeugnis.h"
#include "ZeugnisFixture.h"

#include <gtest/gtest.h>

using namespace velto;
using F = ZeugnisFenster;

namespace {

void setzeSchule(VlGlobal& g, const QString& schulart, const QString& schuljahr)
{
    g.AktSchule.setText(SchulSatz::S_SCHULART, schulart);
    g.AktSchule.setText(SchulSatz::S_SCHULJAHR, schuljahr);
}

} // namespace

// Every row of the decision table, seen from the current pupil: school type and school year
// from the school record, grade level from the pupil, the cohort worked out from both.
TEST(ZeigeZeugnis, DecisionTable)
{
    struct Fall {
        const char* schulart;
        const char* schuljahr;
        int stufe;
        const char* fsp;
        const char* art;
        qint16 seite;
        F fenster;
        const char* abschnitt; // settings-driven windows only
        bool zweiteSeite;
    };
    const Fall faelle[] = {
        // "000" wins over everything, also for a later-cohort primary pupil and for special tracks.
        {"VS", "2015/16", 3, "000", "J", 0, F::ZeugnGJ, "", false},
        {"SVS", "2015/16", 7, "000", "U", 1, F::ZeugnGJ, "", false},
        {"GY", "2015/16", 7, "000", "J", 0, F::ZeugnGJ, "", false},
        // Primary school, grades up to 2, whatever the cohort.
        {"VS", "2015/16", 2, "G02", "J", 0, F::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_JZ2", false},
        {"VS", "2015/16", 2, "G02", "Z", 1, F::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_ZZ12_JZ1", false},
        {"VS", "2015/16", 1, "G01", "J", 0, F::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_ZZ12_JZ1", false},
        {"VS", "2005/06", 0, "G01", "J", 0, F::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_ZZ12_JZ1", false},
        // Later cohort (2015 - 3 = 2012; 2016 - 4 = 2012).
        {"VS", "2015/16", 3, "G03", "Z", 0, F::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34", false},
        {"VS", "2015/16", 3, "G03", "J", 1, F::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34", false},
        {"VS", "2016/17", 4, "G04", "U", 1, F::Zeugnis_G_UZ4, "Zeugnis_G_UZ4", false},
        {"VS", "2016/17", 4, "G04", "J", 0, F::Zeugnis_G_ZZ3_JZ34, "Zeugnis_G_ZZ3_JZ34", false},
        {"VS", "2020/21", 4, "G04", "Z", 0, F::Info_4, "", false},
        // Earlier cohort (2014 - 3 = 2011; 2014 - 4 = 2010).
        {"VS", "2014/15", 3, "G03", "Z", 0, F::ZeugnGJ3, "", false},
        {"VS", "2014/15", 3, "G03", "J", 1, F::ZeugnGJ3, "", true},
        {"VS", "2014/15", 4, "G04", "U", 1, F::ZeugnGU4, "", true},
        {"VS", "2014/15", 4, "G04", "U", 0, F::ZeugnGU4, "", false},
        {"VS", "2010/11", 4, "G04", "Z", 0, F::Info_4, "", false},
        {"VS", "2014/15", 4, "G04", "A", 2, F::ZeugnGJ3, "", false},
        // Primary school above grade 4.
        {"VS", "2015/16", 7, "H07", "J", 0, F::ZeugnJ, "", false},
        // Special school: the tracks GB and GW win over the grade rules.
        {"SVS", "2015/16", 7, "SGB", "U", 0, F::ZeugnGB, "", false},
        {"SVS", "2015/16", 1, "SGW", "J", 0, F::ZeugnGW, "", false},
        {"SVS", "2015/16", 12, "SGB", "J", 0, F::ZeugnGB, "", false},
        // Grades up to 2.
        {"SVS", "2015/16", 0, "SLB", "Z", 0, F::ZeugnGJ1, "", false},
        {"SVS", "2015/16", 0, "SLB", "J", 0, F::Keins, "", false},
        {"SVS", "2015/16", 2, "SLB", "J", 0, F::ZeugnGJ1, "", false},
        {"SVS", "2015/16", 1, "SLB", "U", 0, F::Keins, "", false},
        {"SVS", "2015/16", 2, "SSH", "Z", 0, F::Keins, "", false},
        // Grades 3 and 4.
        {"SVS", "2015/16", 3, "SLB", "Z", 0, F::ZeugnLB3, "", false},
        {"SVS", "2015/16", 4, "SLB", "J", 0, F::ZeugnLB3, "", false},
        {"SVS", "2015/16", 4, "SLB", "U", 0, F::Keins, "", false},
        {"SVS", "2015/16", 4, "SSH", "J", 0, F::Keins, "", false},
        // Grades 5 to 9.
        {"SVS", "2015/16", 5, "SLB", "Z", 0, F::ZeugnLB57, "", false},
        {"SVS", "2015/16", 9, "SLB", "E", 0, F::ZeugnLB57, "", false},
        {"SVS", "2015/16", 6, "SSH", "J", 0, F::Keins, "", false},
        {"SVS", "2015/16", 6, "SSH", "U", 0, F::ZeugnJ, "", false},
        {"SVS", "2015/16", 6, "SLB", "U", 0, F::ZeugnJ, "", false},
        {"SVS", "2015/16", 6, "SLB", "B", 0, F::Keins, "", false},
        // Above grade 9, and every other school type.
        {"SVS", "2015/16", 10, "SLB", "J", 0, F::ZeugnJ, "", false},
        {"RS", "2015/16", 3, "R03", "J", 0, F::ZeugnJ, "", false},
        {"GY", "2015/16", 1, "G01", "Z", 0, F::ZeugnJ, "", false},
        {"BS", "2015/16", 11, "B11", "A", 0, F::ZeugnJ, "", false},
        {"WS", "2015/16", 8, "W08", "J", 0, F::ZeugnJ, "", false},
        // School type compared case-sensitively after trimming.
        {"vs", "2015/16", 2, "G02", "J", 0, F::ZeugnJ, "", false},
        {" VS ", "2015/16", 2, "G02", "J", 0, F::Zeugnis_G_ZZ12_JZ1, "Zeugnis_G_JZ2", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 grade %3 %4 %5 page %6")
                         .arg(f.schulart, f.schuljahr)
                         .arg(f.stufe)
                         .arg(f.fsp, f.art)
                         .arg(f.seite)
                         .toStdString());
        VlGlobal g;
        setzeSchule(g, QString::fromLatin1(f.schulart), QString::fromLatin1(f.schuljahr));
        g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, f.stufe);
        const ZeugnisWahl w = ZeugnisFensterWaehlen(g, QString::fromLatin1(f.fsp), QString::fromLatin1(f.art), f.seite);
        EXPECT_EQ(ZeugnisFensterName(w.fenster), ZeugnisFensterName(f.fenster));
        EXPECT_EQ(w.abschnitt, QString::fromLatin1(f.abschnitt));
        EXPECT_EQ(w.zweiteSeite, f.zweiteSeite);
        // The page goes to the settings-driven windows only.
        EXPECT_EQ(w.seite, IstEinstellungsFenster(w.fenster) ? f.seite : 0);
    }
}

TEST(ZeigeZeugnis, CohortRule)
{
    EXPECT_FALSE(SchuljahrAb(QStringLiteral("2014/15"), 3)); // 2011
    EXPECT_FALSE(SchuljahrAb(QStringLiteral("2014/15"), 4)); // 2010
    EXPECT_TRUE(SchuljahrAb(QStringLiteral("2015/16"), 3));  // 2012
    EXPECT_TRUE(SchuljahrAb(QStringLiteral("2016/17"), 4));  // 2012
    EXPECT_FALSE(SchuljahrAb(QStringLiteral("2015/16"), 4)); // 2011
    // A school year that does not begin with a number: earlier cohort, no crash.
    EXPECT_FALSE(SchuljahrAb(QStringLiteral("xx/yy"), 3));
    EXPECT_FALSE(SchuljahrAb(QString(), 3));
}

// The pure choice takes the cohort as given.
TEST(ZeigeZeugnis, PureChoiceTakesCohort)
{
    EXPECT_EQ(ZeugnisFensterWaehlen("VS", 3, "G03", "Z", true, 0).fenster, F::Zeugnis_G_ZZ3_JZ34);
    EXPECT_EQ(ZeugnisFensterWaehlen("VS", 3, "G03", "Z", false, 0).fenster, F::ZeugnGJ3);
}

// --- The loop ---

namespace {

struct Protokoll {
    QStringList geoeffnet; // window name, section, page, second page
};

FensterOeffner protokollierend(Protokoll& p, std::function<FensterErgebnis(int aufruf)> ergebnis)
{
    auto zaehler = std::make_shared<int>(0);
    return [&p, ergebnis, zaehler](VlGlobal&, const ZeugnisWahl& w) {
        p.geoeffnet << QStringLiteral("%1|%2|%3|%4")
                           .arg(ZeugnisFensterName(w.fenster), w.abschnitt)
                           .arg(w.seite)
                           .arg(w.zweiteSeite ? 1 : 0);
        return ergebnis((*zaehler)++);
    };
}

} // namespace

// A window that moves on hands the next pupil back to the loop, which chooses again: the
// windows open one after another, never inside each other, and the page travels along.
TEST(ZeigeZeugnis, LoopMovesFromPupilToPupil)
{
    ScriptedDialogsGuard d;
    VlGlobal g;
    setzeSchule(g, "VS", "2014/15");
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 3);

    Protokoll p;
    int tiefe = 0;
    int maxTiefe = 0;
    ZeugnisFensterRegister reg;
    auto mitTiefe = [&](FensterOeffner inner) {
        return [&, inner](VlGlobal& gg, const ZeugnisWahl& w) {
            maxTiefe = std::max(maxTiefe, ++tiefe);
            FensterErgebnis e = inner(gg, w);
            --tiefe;
            return e;
        };
    };
    // ZeugnGJ3 moves to pupil 2 on its second page, then ZeugnGU4 to pupil 3, then ZeugnGJ
    // is closed by the user.
    reg.anmelden(F::ZeugnGJ3, mitTiefe(protokollierend(p, [](int) { return FensterErgebnis::wechsel(2, 1); })));
    reg.anmelden(F::ZeugnGU4, mitTiefe(protokollierend(p, [](int) { return FensterErgebnis::wechsel(3, 0); })));
    reg.anmelden(F::ZeugnGJ, mitTiefe(protokollierend(p, [](int) { return FensterErgebnis::geschlossen(); })));

    QList<int> gelesen;
    SchuelerLeser lesen = [&](VlGlobal&, int pos, SchuelerWahl& w) {
        gelesen << pos;
        w = pos == 2 ? SchuelerWahl{"G04", "U"} : SchuelerWahl{"000", "J"};
        return true;
    };
    qint16 seite = 0;
    EXPECT_TRUE(ZeigeZeugnis(g, reg, lesen, "G03", "J", seite));
    EXPECT_EQ(p.geoeffnet, QStringList({"ZeugnGJ3||0|0", "ZeugnGU4||0|1", "ZeugnGJ||0|0"}));
    EXPECT_EQ(gelesen, QList<int>({2, 3}));
    EXPECT_EQ(maxTiefe, 1);
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(ZeigeZeugnis, LoopWithoutFittingWindowReturnsAtOnce)
{
    ScriptedDialogsGuard d;
    VlGlobal g;
    setzeSchule(g, "SVS", "2015/16");
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 4);
    ZeugnisFensterRegister reg;
    Protokoll p;
    reg.anmelden(F::ZeugnJ, protokollierend(p, [](int) { return FensterErgebnis::geschlossen(); }));
    qint16 seite = 0;
    EXPECT_TRUE(ZeigeZeugnis(g, reg, {}, "SLB", "U", seite));
    EXPECT_TRUE(p.geoeffnet.isEmpty());
    EXPECT_TRUE(d->messages().isEmpty());
}

TEST(ZeigeZeugnis, LoopTellsWhenWindowKindIsNotThereYet)
{
    ScriptedDialogsGuard d;
    VlGlobal g;
    setzeSchule(g, "GY", "2015/16");
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 7);
    ZeugnisFensterRegister reg;
    qint16 seite = 0;
    EXPECT_TRUE(ZeigeZeugnis(g, reg, {}, "G07", "J", seite));
    ASSERT_EQ(d->messages().size(), 1);
    EXPECT_EQ(d->lastMessage().text, NochNichtErfassbarText());
    EXPECT_EQ(d->lastMessage().title, "Externes Zeugnisprogramm");
}

TEST(ZeigeZeugnis, LoopEndsWhenNextPupilCannotBeRead)
{
    ScriptedDialogsGuard d;
    VlGlobal g;
    setzeSchule(g, "RS", "2015/16");
    g.AktSchueler.setZahl(SchuelerSatz::JAHRGANGSSTUFE, 7);
    ZeugnisFensterRegister reg;
    Protokoll p;
    qint16 seite = 0;
    reg.anmelden(F::ZeugnJ, protokollierend(p, [](int) { return FensterErgebnis::wechsel(5, 1); }));
    EXPECT_TRUE(ZeigeZeugnis(g, reg, [](VlGlobal&, int, SchuelerWahl&) { return false; }, "R07", "J", seite));
    EXPECT_EQ(p.geoeffnet.size(), 1);
    // The page the window moved on from stays with the command for its next pupil.
    EXPECT_EQ(seite, 1);
}

// The reader of the running program moves the current position with the pupil.
TEST(ZeigeZeugnis, ReaderTakesPupilFromCurrentList)
{
    VlGlobal g;
    SchuelerWahl w;
    EXPECT_FALSE(SchuelerAnPosition(g, 1, w)); // empty list
    EXPECT_FALSE(SchuelerAnPosition(g, 0, w));
    EXPECT_EQ(g.KlSchuelerPos, 0);
}

class ZeigeZeugnisDatensatz : public velto::testing::ZeugnisFixture {};

// Through the real pupil list: the window moves to the second pupil, whose subject table
// "000" brings the single-text window.
TEST_F(ZeigeZeugnisDatensatz, MovesThroughClassList)
{
    b.schueler("7/a", "Adam", "Kim", "W")->setText(SchuelerSatz::ZEUGNISDATEN, DatensatzBauer::leereZeugnisdaten('J', "G07"));
    b.schueler("7/a", "Berg", "Lou", "M");
    laden();
    TextListe anzeige;
    ASSERT_TRUE(SchuelerInListe(g, 1, anzeige));
    SchuelerWahl erster;
    ASSERT_TRUE(SchuelerAnPosition(g, 1, erster));
    EXPECT_EQ(erster.fsp, "G07");
    EXPECT_EQ(erster.art, "J");

    ZeugnisFensterRegister reg;
    QStringList gesehen;
    reg.anmelden(F::ZeugnJ, [&](VlGlobal& gg, const ZeugnisWahl&) {
        gesehen << gg.AktSchueler.wert(SchuelerSatz::FAMILIENNAME);
        return FensterErgebnis::wechsel(2, 0);
    });
    reg.anmelden(F::ZeugnGJ, [&](VlGlobal& gg, const ZeugnisWahl&) {
        gesehen << gg.AktSchueler.wert(SchuelerSatz::FAMILIENNAME);
        return FensterErgebnis::geschlossen();
    });
    qint16 seite = 0;
    EXPECT_TRUE(ZeigeZeugnis(g, reg, SchuelerAnPosition, erster.fsp, erster.art, seite));
    EXPECT_EQ(gesehen, QStringList({"Adam", "Berg"}));
    EXPECT_EQ(g.KlSchuelerPos, 2);
}
