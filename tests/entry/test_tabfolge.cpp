// The keyboard order of the entry windows as data, without a display: the reading-order rules
// each on their own cases, and every window description's order complete (every control that
// takes input once) for the pupils it serves. The empty-field mark and its one predicate.
#include "entry/common/Fensterbeschreibung.h"
#include "entry/lb57/LB57Zeugnis.h"
#include "entry/primary/PrimaerZeugnis.h"
#include "entry/secondary/ZeugnJZeugnis.h"
#include "entry/support/FoerderBeschreibung.h"
#include "entry/verbal/VerbalBeschreibung.h"
#include "reporttext/Leermarke.h"
#include "reporttext/ZeigeZeugnis.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TabStopp stopp(const char* name, int x, int y, int hoehe = 285, bool feld = false, int seite = 0)
{
    return TabStopp{QString::fromLatin1(name), seite, QRect(x, y, feld ? 6000 : 300, hoehe), feld};
}

// Every window description with the name of its window.
QList<std::pair<QString, const FensterBeschreibung*>> alleBeschreibungen()
{
    using F = ZeugnisFenster;
    QList<std::pair<QString, const FensterBeschreibung*>> l;
    for (F f : {F::ZeugnGJ, F::Zeugnis_G_ZZ12_JZ1, F::Zeugnis_G_ZZ3_JZ34, F::Zeugnis_G_UZ4, F::Info_4, F::ZeugnGJ3,
                F::ZeugnGU4, F::ZeugnGJ1, F::ZeugnGB, F::ZeugnGW, F::ZeugnLB3, F::ZeugnGJ2}) {
        const FensterBeschreibung* b = EinstellungsFensterBeschreibung(f);
        if (!b)
            b = PrimaerBeschreibung(f);
        if (!b)
            if (const GenBBeschreibung* d = VerbalBeschreibung(f))
                b = &d->beschreibung;
        if (!b)
            if (const GenBBeschreibung* d = FoerderBeschreibung(f))
                b = &d->beschreibung;
        if (b)
            l.append({ZeugnisFensterName(f), b});
    }
    l.append({QStringLiteral("ZeugnJ"), &ZeugnJBeschreibung()});
    l.append({QStringLiteral("ZeugnLB57"), &LB57Beschreibung()});
    return l;
}

} // namespace

// Each rule of the reading order on the cases that need it; a rule switched off or changed
// alone fails its rows.
TEST(Lesefolge, RowsColumnsAndTheLowerBox)
{
    struct Fall {
        const char* was;
        QList<TabStopp> stopps;
        QStringList folge;
    };
    const QList<Fall> faelle = {
        {"a row goes left to right, though its right control sits higher",
         {stopp("rechts", 5000, 100), stopp("links", 0, 200)},
         {"links", "rechts"}},
        {"tops at the tolerance still make one row",
         {stopp("rechts", 5000, 100), stopp("links", 0, 100 + ZeilenToleranz)},
         {"links", "rechts"}},
        {"tops one twip past it make two rows",
         {stopp("rechts", 5000, 100), stopp("links", 0, 101 + ZeilenToleranz)},
         {"rechts", "links"}},
        {"rows top to bottom, whatever the order given",
         {stopp("unten", 0, 2000), stopp("oben", 0, 100), stopp("mitte", 0, 1000)},
         {"oben", "mitte", "unten"}},
        {"a row is measured from its topmost control, not chained on",
         {stopp("a", 4000, 0), stopp("b", 2000, 100), stopp("c", 0, 200)},
         {"b", "a", "c"}},
        {"a grade box set a little lower left of its field comes first in the field's row",
         {stopp("Feld", 2000, 1000, 1000, true), stopp("Note", 500, 1300)},
         {"Note", "Feld"}},
        {"it stands beside the field for exactly half its height",
         {stopp("Feld", 2000, 1000, 1000, true), stopp("Note", 500, 1858, 284)},
         {"Note", "Feld"}},
        {"less than half beside the field: a row of its own",
         {stopp("Feld", 2000, 1000, 1000, true), stopp("Note", 500, 1859, 284)},
         {"Feld", "Note"}},
        {"a lower box right of the field stays behind it",
         {stopp("Feld", 2000, 1000, 1000, true), stopp("Note", 9000, 1300)},
         {"Feld", "Note"}},
        {"a lower box beside another box is no grade box of a field",
         {stopp("Kasten", 2000, 1000, 1000), stopp("Note", 500, 1300)},
         {"Kasten", "Note"}},
        {"a lower remark field never joins the field's row",
         {stopp("oben", 2000, 1000, 1000, true), TabStopp{"unten", 0, QRect(0, 1300, 1500, 600), true}},
         {"oben", "unten"}},
        {"page by page, whatever the places",
         {stopp("S2", 0, 0, 285, false, 1), stopp("S1", 0, 5000)},
         {"S1", "S2"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Lesefolge(f.stopps), f.folge) << f.was;
}

// Every description for every school type and report kind: each control that takes input
// once, nothing twice, and what the order names beyond the description only the header's
// subject-table and kind boxes.
TEST(TabFolge, EveryDescriptionNamesEveryControlOnce)
{
    const QStringList schularten = {"VS", "GY", "RS", "BS", "SVS", "BFS", "WS"};
    const QStringList arten = {"J", "Z", "U", "A", "E", "B"};
    for (const auto& [name, b] : alleBeschreibungen()) {
        const QStringList controls = Eingabesteuerelemente(*b);
        ASSERT_FALSE(controls.isEmpty()) << name.toStdString();
        for (const QString& s : schularten)
            for (const QString& a : arten) {
                QStringList ohneAnker;
                const QStringList folge = TabFolge(*b, TabLage{s, a}, &ohneAnker);
                const std::string wo = (name + " " + s + " " + a).toStdString();
                EXPECT_TRUE(ohneAnker.isEmpty()) << wo << ": no anchor for " << ohneAnker.join(", ").toStdString();
                for (const QString& c : controls)
                    EXPECT_EQ(folge.count(c), 1) << wo << ": " << c.toStdString();
                QStringList doppelt = folge;
                doppelt.removeDuplicates();
                EXPECT_EQ(doppelt.size(), folge.size()) << wo;
                for (const QString& n : folge)
                    EXPECT_TRUE(controls.contains(n) || n == "FSpgl" || n == "TZart" || n.contains("FName_")
                                || n.contains("FachName_"))
                        << wo << ": " << n.toStdString() << " is no control of the window";
                if (!b->tabFolge) {
                    EXPECT_EQ(folge.size(), controls.size()) << wo;
                }
            }
    }
}

// A further stop goes behind its anchor; one whose anchor the order lacks is named, so that the
// description check above fails on it instead of the stop landing at the end unseen.
TEST(TabFolge, FurtherStopsFollowTheirAnchor)
{
    FensterBeschreibung b;
    BemerkungsfeldBeschreibung f;
    f.nr = 0;
    f.entwurf = QRect(0, 0, 6000, 600);
    b.felder << f;
    f.nr = 1;
    f.entwurf = QRect(0, 2000, 6000, 600);
    b.felder << f;
    b.weitereTabStopps = {{"Liste", "Bemerkung2_0"}, {"Knopf", "Liste"}};
    QStringList ohneAnker;
    EXPECT_EQ(TabFolge(b, {}, &ohneAnker), (QStringList{"Bemerkung2_0", "Liste", "Knopf", "Bemerkung2_1"}));
    EXPECT_TRUE(ohneAnker.isEmpty());
    b.weitereTabStopps = {{"Liste", "Bemerkung2_7"}, {"Knopf", "Bemerkung2_0"}};
    EXPECT_EQ(TabFolge(b, {}, &ohneAnker), (QStringList{"Bemerkung2_0", "Knopf", "Bemerkung2_1", "Liste"}));
    EXPECT_EQ(ohneAnker, QStringList{"Liste"});
}

// The orders the windows' kinds give: the secondary window's by school type and kind, the
// grades 3-4 window's grades first; the verbal and primary windows go by reading order.
TEST(TabFolge, OwnOrdersOfTheWindowKinds)
{
    const QStringList vs = TabFolge(ZeugnJBeschreibung(), TabLage{"VS", "J"});
    EXPECT_EQ(vs.mid(0, 6), (QStringList{"FSpgl", "eigeneBem", "Bemerkung2_1", "StandNum", "anschauButton", "StNumBemList"}));
    const QStringList rs = TabFolge(ZeugnJBeschreibung(), TabLage{"RS", "J"});
    EXPECT_EQ(rs.mid(0, 2), (QStringList{"FSpgl", "N0te_0"}));
    // Unlocked or not, the lower block has its place between its switch and the kind.
    const qsizetype unten = vs.indexOf("Bemerkung2_0");
    EXPECT_EQ(vs.value(unten - 1), "EditBemrkg2");
    EXPECT_EQ(vs.value(unten + 1), "TZart");
    const QStringList u = TabFolge(ZeugnJBeschreibung(), TabLage{"VS", "U"});
    EXPECT_LT(u.indexOf("Bemerkung2_0"), u.indexOf("eigeneBem"));
    EXPECT_LT(u.indexOf("StandNum"), u.indexOf("T_Z_Ankreuz1"));
    const QStringList bs = TabFolge(ZeugnJBeschreibung(), TabLage{"BS", "A"});
    EXPECT_EQ(bs.mid(bs.indexOf("txtPGN"), 6),
              (QStringList{"txtPGN", "CkPN", "txtDSN", "Vermerk_0", "Vermerk_1", "Vermerk_2"}));

    const QStringList lb3 = TabFolge(FoerderBeschreibung(ZeugnisFenster::ZeugnLB3)->beschreibung, {});
    EXPECT_EQ(lb3.first(), "Note0");
    EXPECT_EQ(lb3.mid(lb3.indexOf("SportBefr"), 3), (QStringList{"SportBefr", "Klassenziel", "Bemerkung2_0"}));
    // The special school's "GB" window: each page in reading order, so its keys stand beside
    // the fields they are set next to.
    const FensterBeschreibung& gb = VerbalBeschreibung(ZeugnisFenster::ZeugnGB)->beschreibung;
    EXPECT_FALSE(gb.tabFolge);
    const QStringList gbFolge = TabFolge(gb, {});
    EXPECT_EQ(gbFolge.first(), "Bemerkung2_0");
    EXPECT_GT(gbFolge.indexOf("SportBefr"), gbFolge.indexOf(QStringLiteral("Bemerkung2_%1").arg(gb.ersterFeldAufSeite(1))));
}

// The mark is the whole text, the blanks around it aside; text beside it makes a text.
TEST(Leermarke, WholeTextOnly)
{
    for (const char* marke : {"-/-", " -/-", "  -/-  "})
        EXPECT_TRUE(IstLeermarke(QString::fromLatin1(marke))) << marke;
    for (const char* text : {"-/- Gut.", "Gut. -/-", "x-/-", "-/--/-", "-/-\n", "", " ", "-/", "- /-"})
        EXPECT_FALSE(IstLeermarke(QString::fromLatin1(text))) << text;
}

// A remark field's name outside its window is the one the window gives it: every field of every
// window has one, no two fields of a window share one, and the primary windows' first fields
// are named as labelled.
TEST(Bemerkungsfeldnamen, EachFieldAsItsWindowLabelsIt)
{
    for (const auto& [name, b] : alleBeschreibungen()) {
        SCOPED_TRACE(name.toStdString());
        const std::map<int, QString> namen = BemerkungsfeldNamen(*b);
        EXPECT_EQ(namen.size(), size_t(b->felder.size()));
        QSet<QString> gesehen;
        for (const auto& [nr, n] : namen) {
            EXPECT_FALSE(n.isEmpty());
            EXPECT_FALSE(n.endsWith(QLatin1Char(':'))) << n.toStdString();
            EXPECT_FALSE(gesehen.contains(n)) << n.toStdString();
            gesehen.insert(n);
        }
    }
    const std::map<int, QString> gj3 = BemerkungsfeldNamen(*PrimaerBeschreibung(ZeugnisFenster::ZeugnGJ3));
    EXPECT_EQ(gj3.at(0), "Sozialverhalten");
    EXPECT_EQ(gj3.at(1), "Lern- und Arbeitsverhalten");
    const std::map<int, QString> zz3 = BemerkungsfeldNamen(*EinstellungsFensterBeschreibung(ZeugnisFenster::Zeugnis_G_ZZ3_JZ34));
    EXPECT_EQ(zz3.at(0), "Sozialverhalten");
    EXPECT_EQ(zz3.at(1), "Lern- und Arbeitsverhalten");
    EXPECT_EQ(zz3.at(4), "Mathematik");

    // Registered with the window, looked up by window and number.
    ZeugnisFensterRegister r;
    BemerkungsfeldNamenAnmelden(r, ZeugnisFenster::ZeugnGJ3, *PrimaerBeschreibung(ZeugnisFenster::ZeugnGJ3));
    EXPECT_EQ(r.feldName(ZeugnisFenster::ZeugnGJ3, 1), "Lern- und Arbeitsverhalten");
    EXPECT_EQ(r.feldName(ZeugnisFenster::ZeugnGJ3, 99), "");
    EXPECT_EQ(r.feldName(ZeugnisFenster::ZeugnGB, 0), "");
}

// Fields of one name (the parts of a subject, as a school's own window may give German two
// fields) are told apart by their order, from two fields on; a name of one field keeps no label.
TEST(Bemerkungsfeldnamen, PartsOfOneSubjectAreNumbered)
{
    const struct {
        const char* was;
        QStringList ueberschriften;
        QStringList namen;
    } faelle[] = {
        {"one field", {"&Deutsch:", "Mathematik:"}, {"Deutsch", "Mathematik"}},
        {"two parts", {"Deutsch:", "&Deutsch:"}, {"Deutsch (Teil 1)", "Deutsch (Teil 2)"}},
        {"two parts apart", {"Deutsch:", "Mathematik:", "Deutsch"},
         {"Deutsch (Teil 1)", "Mathematik", "Deutsch (Teil 2)"}},
        {"three parts", {"Deutsch:", "Deutsch:", "Deutsch:"}, {"Deutsch (Teil 1)", "Deutsch (Teil 2)", "Deutsch (Teil 3)"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        FensterBeschreibung b;
        for (qsizetype i = 0; i < f.ueberschriften.size(); ++i) {
            BemerkungsfeldBeschreibung feld;
            feld.nr = int(i) + 3;
            feld.ueberschrift = f.ueberschriften.at(i);
            b.felder << feld;
        }
        QStringList namen;
        for (const auto& [nr, n] : BemerkungsfeldNamen(b))
            namen << n;
        EXPECT_EQ(namen, f.namen);
    }
}
