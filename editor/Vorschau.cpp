/*
 * Computes the print preview's geometry and control state without widgets. The constructor fixes
 * the sheet size and page count. layout places the view area, the bars and the page pictures for
 * the window's inner size. The zoom, page and click operations change the level or page and then
 * lay out again with the stored client size. The scroll bars and picture 1 share state:
 * setzePosition and setzeMaximum move the picture with its bar, so a bar at position p puts the
 * picture's edge at 100 - p. layout must run once with the real client size before zooming, since
 * setzeZoomStufe and zweiSeitenUmschalten reuse the last one.
 */
#include "editor/Vorschau.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
double runde(double v) { return std::nearbyint(v); } // halves to even
// Rounds as runde does, then turns NaN or infinity into 0 and clamps to ±2e9, so the cast to int
// stays in range.
int rundeInt(double v)
{
    const double r = runde(v);
    if (!std::isfinite(r))
        return 0;
    return static_cast<int>(std::clamp(r, -2e9, 2e9));
}
} // namespace

VorschauModell::VorschauModell(int blattBreite, int blattHoehe, int seitenZahl)
    : VorschauModell(blattBreite, blattHoehe, seitenZahl, Masse{})
{
}

VorschauModell::VorschauModell(int blattBreite, int blattHoehe, int seitenZahl, const Masse& masse)
    : m_blattBreite(std::max(1, blattBreite))
    , m_blattHoehe(std::max(1, blattHoehe))
    , m_seitenZahl(seitenZahl)
    , m_masse(masse)
{
}

VorschauBedienung VorschauModell::bedienung() const
{
    VorschauBedienung b;
    // A page button is enabled only when a further page exists in its direction; the two-page
    // switch only at level 0 with more than one page.
    b.naechste = m_aktSeite < m_seitenZahl;
    b.vorher = m_aktSeite > 1;
    b.seiten = m_zoomStufe == 0 && m_seitenZahl > 1;
    b.groesser = m_zoomStufe < 2;
    b.kleiner = m_zoomStufe > 0;
    b.seitenText = QStringLiteral("Seite %1 von %2").arg(m_aktSeite).arg(m_seitenZahl);
    return b;
}

void VorschauModell::setzePosition(VorschauRollbalken& r, int position, bool waagrechterBalken)
{
    // The position is kept in 0..maximum, and a negative maximum counts as 0. Example: a position
    // of 40 puts the picture's edge at 100 - 40 = 60, which scrolls it 40 twips past its 100-twip
    // margin.
    position = std::clamp(position, 0, std::max(0, r.maximum));
    if (position == r.position)
        return; // a bar reports a change only when its value changes
    r.position = position;
    if (waagrechterBalken)
        m_bild1.links = 100 - position;
    else
        m_bild1.oben = 100 - position;
}

void VorschauModell::setzeMaximum(VorschauRollbalken& r, int maximum, bool waagrechterBalken)
{
    // Shrinking the range below the current position pulls the position down through
    // setzePosition, so picture 1 moves with it.
    r.maximum = std::max(0, maximum);
    if (r.position > r.maximum)
        setzePosition(r, r.maximum, waagrechterBalken);
}

void VorschauModell::layout(double clientBreite, double clientHoehe)
{
    // The size is kept because setzeZoomStufe and zweiSeitenUmschalten lay out again with it.
    m_clientBreite = clientBreite;
    m_clientHoehe = clientHoehe;
    const double bb = m_blattBreite;
    const double bh = m_blattHoehe;

    // The view area below the button bar, and the bars along its right and bottom edge.
    const double v = runde(clientHoehe - m_masse.leiste);
    // The area height is rounded and never negative; the vertical bar stops short of the
    // horizontal one, which spans the width left of the vertical bar.
    m_haupt = {0, m_masse.leiste, clientBreite, v < 0 ? 0 : v};
    m_senkrechtGeo = {clientBreite - m_masse.senkrechtBreite, m_masse.leiste, m_masse.senkrechtBreite,
                      std::max(0.0, v - m_masse.waagrechtHoehe)};
    m_waagrechtGeo = {0, clientHoehe - m_masse.waagrechtHoehe, std::max(0.0, clientBreite - m_masse.senkrechtBreite),
                      m_masse.waagrechtHoehe};

    const double hb = m_haupt.breite;
    const double hh = m_haupt.hoehe;
    if (m_zoomStufe == 0) {
        if (m_zweiSeiten) {
            // Two pages side by side: the size is first led by the width, with a 100 left margin
            // and 100 between the pictures.
            double w = runde((hb - 400) / 2);
            double h = runde(w * bh / bb);
            if (hh - 300 >= h) {
                // the width decides
                m_bild1.links = 100;
                m_bild2.links = w + 200;
                m_bild1.oben = m_bild2.oben = (hh - h) / 2;
            } else {
                // Here the size is led by the height, because the width-led pages are too tall.
                // Example: hb 9000, hh 6000, sheet 12000 x 16000. Then w = 4300 gives h = 5733 >
                // 5700, so h = 5700 and w = 4275. The three gaps are (9000 - 8550) / 3 = 150,
                // which puts picture 1 at 150 and picture 2 at 300 + 4275 = 4575.
                h = runde(hh - 300);
                w = runde(h * bb / bh);
                m_bild1.links = (hb - 2 * w) / 3;
                m_bild2.links = 2 * (hb - 2 * w) / 3 + w;
                m_bild1.oben = m_bild2.oben = 100;
            }
            // In a window too small for a positive size, the pictures keep their last size and
            // only move.
            if (h > 0 && w > 0) {
                m_bild1.breite = m_bild2.breite = w;
                m_bild1.hoehe = m_bild2.hoehe = h;
            }
        } else {
            // One page: first led by the height, with a top margin of 100 and centred across. If
            // that is wider than hb - 300, it is led by the width instead, with a left margin of
            // 100 and centred vertically.
            double h = runde(hh - 300);
            double w = runde(h * bb / bh);
            if (hb - 300 >= w) {
                m_bild1.oben = 100;
                m_bild1.links = (hb - w) / 2;
            } else {
                w = runde(hb - 300);
                h = runde(w * bh / bb);
                m_bild1.oben = (hh - h) / 2;
                m_bild1.links = 100;
            }
            if (h > 0 && w > 0) {
                m_bild1.breite = w;
                m_bild1.hoehe = h;
            }
        }
        return;
    }

    // Levels 1 and 2: the picture has the level's size; the bars reach the rest of the page.
    const double e = runde(m_bild1.hoehe + 200 - hh);
    if (e > 0) {
        setzeMaximum(m_senkrecht, rundeInt(e), false);
        m_senkrecht.seitenSchritt = rundeInt(hh / (m_bild1.hoehe + 200) * m_senkrecht.maximum);
        m_senkrecht.zeilenSchritt = rundeInt(m_senkrecht.maximum * 0.2);
    }
    const double f = runde(m_bild1.breite + 200 - hb);
    if (f > 0) {
        setzeMaximum(m_waagrecht, rundeInt(f), true);
        m_waagrecht.seitenSchritt = rundeInt(hb / (m_bild1.breite + 200) * m_waagrecht.maximum);
        m_waagrecht.zeilenSchritt = rundeInt(m_waagrecht.maximum * 0.2);
    }
    // From here on the view area excludes the bars, which haupt() then reports; the centring below
    // uses this reduced area.
    if (m_haupt.breite > m_masse.senkrechtBreite)
        m_haupt.breite -= m_masse.senkrechtBreite;
    if (m_haupt.hoehe > m_masse.waagrechtHoehe)
        m_haupt.hoehe -= m_masse.waagrechtHoehe;
    const double links = runde((m_haupt.breite - m_bild1.breite) / 2);
    const double oben = runde((m_haupt.hoehe - m_bild1.hoehe) / 2);
    // An offset above 99 means the page with its margin fits across, so the bar is disabled and
    // the page centred; otherwise the bar's position places it.
    if (links > 99) {
        m_waagrecht.aktiv = false;
        m_bild1.links = links; // the page is centred
    } else {
        m_waagrecht.aktiv = true;
        m_bild1.links = 100 - m_waagrecht.position;
    }
    if (oben > 99) {
        m_senkrecht.aktiv = false;
        m_bild1.oben = oben;
    } else {
        m_senkrecht.aktiv = true;
        m_bild1.oben = 100 - m_senkrecht.position;
    }
}

bool VorschauModell::setzeZoomStufe(int n)
{
    if (n < 0 || n > 2)
        return false;
    m_zoomStufe = n;
    // At level 0 the sizes come from layout. Levels 1 and 2 set the picture to 75 % or 100 % of
    // the sheet and take the bar ranges from the view area of the last layout, before laying out
    // again.
    if (n > 0) {
        m_senkrecht.sichtbar = m_waagrecht.sichtbar = true;
        const double faktor = n == 1 ? 0.75 : 1.0;
        m_bild1.breite = faktor * m_blattBreite;
        m_bild1.hoehe = faktor * m_blattHoehe;
        setzeMaximum(m_senkrecht, rundeInt(m_bild1.hoehe + 200 - m_haupt.hoehe), false);
        setzeMaximum(m_waagrecht, rundeInt(m_bild1.breite + 200 - m_haupt.breite), true);
    } else {
        m_senkrecht.sichtbar = m_waagrecht.sichtbar = false;
    }
    layout(m_clientBreite, m_clientHoehe);
    return true;
}

void VorschauModell::naechste()
{
    if (m_aktSeite < m_seitenZahl)
        ++m_aktSeite;
}

void VorschauModell::vorher()
{
    if (m_aktSeite > 1)
        --m_aktSeite;
}

void VorschauModell::zweiSeitenUmschalten()
{
    m_zweiSeiten = !m_zweiSeiten;
    // Switching always returns to level 0, which hides the bars; the caption names the mode that a
    // further click would choose.
    m_zoomStufe = 0;
    m_senkrecht.sichtbar = m_waagrecht.sichtbar = false;
    m_seitenKnopf = m_zweiSeiten ? QStringLiteral("Eine Seite") : QStringLiteral("Zwei Seiten");
    layout(m_clientBreite, m_clientHoehe);
}

void VorschauModell::klick(int bild, double x, double y, bool mitUmschalt)
{
    // The picture size before zooming maps the click: a fraction of the small picture becomes the
    // same fraction of the scroll range, e.g. x 2150 in w0 4300 with maximum 8000 gives 4000.
    const double w0 = m_bild1.breite;
    const double h0 = m_bild1.hoehe;
    if (bild == 1) {
        // On picture 1 a modifier zooms out, which does nothing at level 0 because setzeZoomStufe
        // refuses -1; a plain click zooms in up to level 2.
        if (mitUmschalt)
            setzeZoomStufe(m_zoomStufe - 1);
        else if (m_zoomStufe == 2)
            return;
        else
            setzeZoomStufe(m_zoomStufe + 1);
    } else if (bild == 2) {
        // A click on picture 2 moves to the next page and zooms in, but only for a plain click
        // when a further page exists.
        if (m_aktSeite >= m_seitenZahl || mitUmschalt)
            return;
        ++m_aktSeite;
        setzeZoomStufe(m_zoomStufe + 1);
    } else {
        return;
    }
    // Only a click that ends at level 1 or 2 scrolls; a w0 or h0 of 0 leaves that bar unchanged.
    if (m_zoomStufe == 1 || m_zoomStufe == 2) {
        // The spot clicked in the small picture becomes the scroll position.
        if (w0 > 0)
            setzePosition(m_waagrecht, rundeInt(x / w0 * m_waagrecht.maximum), true);
        if (h0 > 0)
            setzePosition(m_senkrecht, rundeInt(y / h0 * m_senkrecht.maximum), false);
    }
}

void VorschauModell::rolleWaagrecht(int position)
{
    setzePosition(m_waagrecht, position, true);
}

void VorschauModell::rolleSenkrecht(int position)
{
    setzePosition(m_senkrecht, position, false);
}

std::optional<int> VorschauModell::PasseZoomAn(double bildBreite, double bildHoehe, int papierBreite,
                                               int papierHoehe)
{
    // The smaller percentage decides. When the height decides, only 0 or less gives nullopt.
    // Example: a picture of 4000 x 6000 on paper of 12000 x 16000 gives h = round(37.5) = 38 and w
    // = 33, so 33 is returned because w is not below 10.
    if (papierBreite <= 0 || papierHoehe <= 0)
        return std::nullopt;
    const int h = rundeInt(bildHoehe * 100 / papierHoehe);
    const int w = rundeInt(bildBreite * 100 / papierBreite);
    if (h < w)
        return h > 0 ? std::optional<int>(h) : std::nullopt;
    if (w < 10)
        return std::nullopt;
    return w;
}

std::vector<int> Druckfolge(int von, int bis, int kopien)
{
    std::vector<int> seiten;
    // Copies form the outer loop, so the pages come collated; kopien of 0 or less, or von above
    // bis, gives an empty list.
    for (int k = 0; k < kopien; ++k)
        for (int p = von; p <= bis; ++p)
            seiten.push_back(p);
    return seiten;
}

} // namespace velto
