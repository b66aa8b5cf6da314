// The print preview's layout formulas, buttons, zoom by click and print order.
#include "editor/Vorschau.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velto;

namespace {
// A4 page size in twips. The ratio 16837 / 11906 sizes the other side whenever one side of the
// window decides the picture.
constexpr int A4B = 11906;
constexpr int A4H = 16837;
constexpr double FB = 9990; // client size of the window in twips
// Client height. The main pane gets 480 less, so 6540, and each scroll bar is 255 thick.
constexpr double FH = 7020;

// A model with the given page count, already laid out in the standard window, which is where the
// tests start.
VorschauModell offen(int seiten)
{
    VorschauModell m(A4B, A4H, seiten);
    m.layout(FB, FH);
    return m;
}
} // namespace

TEST(Vorschau, OnePageDocumentDisablesPagingAndTwoPages)
{
    VorschauModell m = offen(1);
    const VorschauBedienung b = m.bedienung();
    EXPECT_FALSE(b.naechste);
    EXPECT_FALSE(b.vorher);
    EXPECT_FALSE(b.seiten);
    EXPECT_TRUE(b.groesser);
    EXPECT_FALSE(b.kleiner);
    EXPECT_EQ(b.seitenText, QStringLiteral("Seite 1 von 1"));
    EXPECT_EQ(m.seitenKnopfText(), QStringLiteral("&Zwei Seiten"));
}

TEST(Vorschau, FittedOnePageLayout)
{
    VorschauModell m = offen(3);
    // Height decides: the picture is 6540 - 300 = 6240 high and 6240 x 11906 / 16837 = 4412.6, so
    // 4413 wide. It is centred at (9990 - 4413) / 2 = 2788.5.
    EXPECT_EQ(m.haupt().hoehe, 6540);
    EXPECT_EQ(m.haupt().breite, FB);
    EXPECT_EQ(m.bild1().hoehe, 6240);
    EXPECT_EQ(m.bild1().breite, 4413);
    EXPECT_EQ(m.bild1().oben, 100);
    EXPECT_DOUBLE_EQ(m.bild1().links, 2788.5);
    EXPECT_FALSE(m.senkrecht().sichtbar);
    EXPECT_FALSE(m.bild2Sichtbar());
    // The bars' geometry is set even while they are hidden, 255 twips in from the right and bottom
    // edges.
    EXPECT_EQ(m.senkrechtGeometrie().links, FB - 255);
    EXPECT_EQ(m.senkrechtGeometrie().hoehe, 6540 - 255);
    EXPECT_EQ(m.waagrechtGeometrie().oben, FH - 255);
    EXPECT_EQ(m.waagrechtGeometrie().breite, FB - 255);
    // A wide, low window: the width decides.
    m.layout(3000, 9000);
    EXPECT_EQ(m.bild1().breite, 2700);
    EXPECT_EQ(m.bild1().hoehe, 3818); // 2700 x 16837 / 11906 = 3818.2
    EXPECT_EQ(m.bild1().links, 100);
    // With the width deciding, the picture is centred in the 9000 - 480 = 8520 high pane.
    EXPECT_DOUBLE_EQ(m.bild1().oben, (8520 - 3818) / 2.0);
}

TEST(Vorschau, TwoPagesSideBySide)
{
    VorschauModell m = offen(5);
    m.zweiSeitenUmschalten();
    EXPECT_TRUE(m.bild2Sichtbar());
    EXPECT_EQ(m.seitenKnopfText(), QStringLiteral("Eine Seite"));
    // The height decides in this window.
    EXPECT_EQ(m.bild1().breite, 4413);
    EXPECT_EQ(m.bild1().hoehe, 6240);
    EXPECT_EQ(m.bild2().breite, 4413);
    // Three equal gaps: (9990 - 2 x 4413) / 3 = 388, so the second picture starts at 388 + 4413 +
    // 388 = 5189.
    EXPECT_DOUBLE_EQ(m.bild1().links, 388);
    EXPECT_DOUBLE_EQ(m.bild2().links, 5189);
    EXPECT_EQ(m.bild1().oben, 100);
    // A tall window: the width decides.
    m.layout(9990, 20000);
    // Each picture is (9990 - 400) / 2 = 4795 wide and 4795 x 16837 / 11906 = 6781 high, with 100
    // at the left and 100 between the two.
    EXPECT_EQ(m.bild1().breite, 4795);
    EXPECT_EQ(m.bild1().hoehe, 6781);
    EXPECT_EQ(m.bild1().links, 100);
    EXPECT_EQ(m.bild2().links, 4995);
    EXPECT_DOUBLE_EQ(m.bild1().oben, (19520 - 6781) / 2.0);
    // Narrower than 400 twips: the pictures keep their size.
    m.layout(300, 7020);
    EXPECT_EQ(m.bild1().breite, 4795);
    EXPECT_EQ(m.bild2().hoehe, 6781);
    m.zweiSeitenUmschalten();
    EXPECT_FALSE(m.bild2Sichtbar());
    EXPECT_EQ(m.seitenKnopfText(), QStringLiteral("Zwei Seiten"));
}

TEST(Vorschau, ZoomLevelsSizeThePageAndSetTheScrollBars)
{
    VorschauModell m = offen(2);
    ASSERT_TRUE(m.setzeZoomStufe(1));
    EXPECT_TRUE(m.senkrecht().sichtbar);
    EXPECT_TRUE(m.waagrecht().sichtbar);
    EXPECT_DOUBLE_EQ(m.bild1().breite, 0.75 * A4B);
    EXPECT_DOUBLE_EQ(m.bild1().hoehe, 0.75 * A4H);
    EXPECT_EQ(m.senkrecht().maximum, 6288);
    EXPECT_EQ(m.senkrecht().seitenSchritt, 3206);
    EXPECT_EQ(m.senkrecht().zeilenSchritt, 1258);
    EXPECT_TRUE(m.senkrecht().aktiv);
    EXPECT_EQ(m.bild1().oben, 100);
    // The page is narrower than the view: centred, horizontal bar disabled.
    EXPECT_FALSE(m.waagrecht().aktiv);
    // At 75 % the page is 8929.5 wide in a 9990 - 255 = 9735 wide view, so it is centred at (9735
    // - 8929.5) / 2 = 402.75, which gives 403.
    EXPECT_EQ(m.bild1().links, 403);
    EXPECT_EQ(m.haupt().breite, FB - 255);
    EXPECT_EQ(m.haupt().hoehe, 6540 - 255);
    EXPECT_FALSE(m.bedienung().seiten);
    EXPECT_TRUE(m.bedienung().kleiner);

    // Scrolling by 1000 moves the page top from 100 to -900.
    m.rolleSenkrecht(1000);
    EXPECT_EQ(m.bild1().oben, -900);

    ASSERT_TRUE(m.setzeZoomStufe(2));
    // Level 2 is full size. 11906 is wider than the 9735 view, so the horizontal bar turns on and
    // the page sits 100 in from the left.
    EXPECT_EQ(m.bild1().breite, A4B);
    EXPECT_FALSE(m.bedienung().groesser);
    EXPECT_TRUE(m.waagrecht().aktiv);
    EXPECT_EQ(m.bild1().links, 100);
    // Levels outside 0 to 2 are refused, and the current level stays.
    EXPECT_FALSE(m.setzeZoomStufe(3));
    EXPECT_EQ(m.zoomStufe(), 2);
    EXPECT_FALSE(m.setzeZoomStufe(-1));
    ASSERT_TRUE(m.setzeZoomStufe(0));
    EXPECT_FALSE(m.senkrecht().sichtbar);
    EXPECT_EQ(m.bild1().hoehe, 6240);
}

TEST(Vorschau, ClickOnAPage)
{
    VorschauModell m = offen(3);
    // Shift-click at level 0 changes nothing.
    m.klick(1, 100, 100, true);
    EXPECT_EQ(m.zoomStufe(), 0);
    // A click zooms in and scrolls to the spot clicked.
    m.klick(1, 2206, 3120, false);
    EXPECT_EQ(m.zoomStufe(), 1);
    EXPECT_EQ(m.senkrecht().position, 3144);
    EXPECT_EQ(m.bild1().oben, 100 - 3144);
    EXPECT_EQ(m.waagrecht().position, 0);
    m.klick(1, 0, 0, false);
    EXPECT_EQ(m.zoomStufe(), 2);
    // At level 2 a click does nothing at all, the scroll position included.
    const int pos = m.senkrecht().position;
    m.klick(1, 0, 0, false);
    EXPECT_EQ(m.zoomStufe(), 2);
    EXPECT_EQ(m.senkrecht().position, pos);
    // Shift-click zooms out.
    m.klick(1, 0, 0, true);
    EXPECT_EQ(m.zoomStufe(), 1);
    EXPECT_EQ(m.senkrecht().position, 0);
}

TEST(Vorschau, ClickOnTheSecondPageShowsItAloneAt75Percent)
{
    VorschauModell m = offen(5);
    m.naechste();
    m.naechste();
    ASSERT_EQ(m.aktSeite(), 3);
    m.zweiSeitenUmschalten();
    ASSERT_EQ(m.bild2().hoehe, 6240);
    // Picture 2 shows page 4 while page 3 is current. y 6240 is its bottom edge, and the zoom
    // there ends at the maximum scroll position.
    m.klick(2, 0, 6240, true); // with Shift: nothing
    EXPECT_EQ(m.aktSeite(), 3);
    EXPECT_EQ(m.zoomStufe(), 0);
    m.klick(2, 0, 6240, false);
    EXPECT_EQ(m.aktSeite(), 4);
    EXPECT_EQ(m.zoomStufe(), 1);
    EXPECT_FALSE(m.bild2Sichtbar());
    EXPECT_EQ(m.senkrecht().position, m.senkrecht().maximum);
    EXPECT_EQ(m.bedienung().seitenText, QStringLiteral("Seite 4 von 5"));
    // Back at level 0 the two pages return.
    m.setzeZoomStufe(0);
    EXPECT_TRUE(m.bild2Sichtbar());
}

TEST(Vorschau, TwoPagesAtThePageBeforeTheLast)
{
    VorschauModell m = offen(3);
    m.zweiSeitenUmschalten();
    m.naechste();
    ASSERT_EQ(m.aktSeite(), 2);
    EXPECT_TRUE(m.bedienung().naechste);
    m.naechste();
    EXPECT_EQ(m.aktSeite(), 3);
    EXPECT_FALSE(m.bedienung().naechste);
    EXPECT_TRUE(m.bedienung().vorher);
    m.klick(2, 10, 10, false); // the second picture would be page 4: nothing happens
    EXPECT_EQ(m.aktSeite(), 3);
    EXPECT_EQ(m.zoomStufe(), 0);
}

TEST(Vorschau, ZoomThatFillsAPicture)
{
    // The smaller ratio decides.
    EXPECT_EQ(VorschauModell::PasseZoomAn(4413, 6240, A4B, A4H), 37);
    EXPECT_EQ(VorschauModell::PasseZoomAn(A4B, A4H, A4B, A4H), 100);
    // 2000 / 11906 = 16.8 % is below 20000 / 16837, so the width decides, giving 17.
    EXPECT_EQ(VorschauModell::PasseZoomAn(2000, 20000, A4B, A4H), 17);
    // The width decides and is below 10 %: the picture stays empty.
    EXPECT_FALSE(VorschauModell::PasseZoomAn(1000, 20000, A4B, A4H).has_value());
    EXPECT_FALSE(VorschauModell::PasseZoomAn(0, 0, A4B, A4H).has_value());
}

TEST(Vorschau, PrintOrderOfARangeInCopies)
{
    // Each copy repeats the whole range in order: pages 2 to 3 in 2 copies give 2, 3, 2, 3, and 0
    // copies give nothing.
    EXPECT_EQ(Druckfolge(2, 3, 2), (std::vector<int>{2, 3, 2, 3}));
    EXPECT_EQ(Druckfolge(1, 1, 1), (std::vector<int>{1}));
    EXPECT_TRUE(Druckfolge(1, 3, 0).empty());
}
