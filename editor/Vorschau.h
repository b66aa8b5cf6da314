#pragma once
// The print preview "Seitenansicht" without its widgets: page and mode state, the layout of
// the page pictures and scroll bars, zooming by click, and the scale at which a page is
// drawn into its picture. All lengths are twips of the window.
//
// Levels: 0 whole page(s) fitted into the view (one page or two side by side), 1 one page
// at 75 %, 2 one page at 100 %. The second picture is shown only at level 0 with two pages;
// the scroll bars only at levels 1 and 2. Rounding is to the nearest whole number, halves
// to the even neighbour.
#include <QString>
#include <optional>
#include <vector>

namespace velto {

struct VorschauRechteck {
    double links = 0;
    double oben = 0;
    double breite = 0;
    double hoehe = 0;
};

struct VorschauRollbalken {
    bool sichtbar = false;
    bool aktiv = true;
    int maximum = 0; // the minimum is 0
    int seitenSchritt = 1;
    int zeilenSchritt = 1;
    int position = 0;
};

// Enabled states of the buttons and the page label.
struct VorschauBedienung {
    bool naechste = false;
    bool vorher = false;
    bool seiten = false; // "&Zwei Seiten" / "Eine Seite"
    bool groesser = false;
    bool kleiner = false;
    QString seitenText; // "Seite 1 von 3"
};

class VorschauModell {
public:
    // Heights and widths of the fixed parts of the window.
    struct Masse {
        double leiste = 480;           // the button bar across the top
        double senkrechtBreite = 255;  // width of the vertical scroll bar
        double waagrechtHoehe = 255;   // height of the horizontal scroll bar
    };

    VorschauModell(int blattBreite, int blattHoehe, int seitenZahl);
    VorschauModell(int blattBreite, int blattHoehe, int seitenZahl, const Masse& masse);

    // ---- state
    int aktSeite() const { return m_aktSeite; }
    int seitenZahl() const { return m_seitenZahl; }
    void setSeitenZahl(int n) { m_seitenZahl = n; }
    bool zweiSeiten() const { return m_zweiSeiten; }
    int zoomStufe() const { return m_zoomStufe; }
    int blattBreite() const { return m_blattBreite; }
    int blattHoehe() const { return m_blattHoehe; }
    VorschauBedienung bedienung() const;
    // Caption of the two-page button: "&Zwei Seiten" until the first click, then "Eine Seite"
    // while two pages show and "Zwei Seiten" otherwise.
    QString seitenKnopfText() const { return m_seitenKnopf; }

    // ---- geometry after the last layout
    const VorschauRechteck& haupt() const { return m_haupt; } // the view area
    const VorschauRechteck& bild1() const { return m_bild1; }
    const VorschauRechteck& bild2() const { return m_bild2; }
    bool bild2Sichtbar() const { return m_zweiSeiten && m_zoomStufe == 0; }
    const VorschauRollbalken& senkrecht() const { return m_senkrecht; }
    const VorschauRollbalken& waagrecht() const { return m_waagrecht; }
    const VorschauRechteck& senkrechtGeometrie() const { return m_senkrechtGeo; }
    const VorschauRechteck& waagrechtGeometrie() const { return m_waagrechtGeo; }

    // ---- operations
    // Lays the window out for its inner size (on every resize and after a change of mode).
    void layout(double clientBreite, double clientHoehe);
    // Changes the level; a value outside 0..2 changes nothing (false).
    bool setzeZoomStufe(int n);
    void groesser() { setzeZoomStufe(m_zoomStufe + 1); }
    void kleiner() { setzeZoomStufe(m_zoomStufe - 1); }
    void naechste();
    void vorher();
    void zweiSeitenUmschalten();
    // Release of the left mouse button on picture 1 or 2 at x, y inside it; mit: Shift, Ctrl
    // or Alt held.
    void klick(int bild, double x, double y, bool mitUmschalt);
    // A scroll bar moved: the page picture follows.
    void rolleWaagrecht(int position);
    void rolleSenkrecht(int position);

    // The zoom in percent at which a page fills a picture of the given size; nullopt when
    // the picture stays empty (the width decides and is below 10 %).
    static std::optional<int> PasseZoomAn(double bildBreite, double bildHoehe, int papierBreite, int papierHoehe);

private:
    void setzeMaximum(VorschauRollbalken& r, int maximum, bool waagrechterBalken);
    void setzePosition(VorschauRollbalken& r, int position, bool waagrechterBalken);

    int m_blattBreite;
    int m_blattHoehe;
    int m_seitenZahl;
    Masse m_masse;
    int m_aktSeite = 1;
    bool m_zweiSeiten = false;
    int m_zoomStufe = 0;
    QString m_seitenKnopf = QStringLiteral("&Zwei Seiten");
    double m_clientBreite = 0;
    double m_clientHoehe = 0;
    VorschauRechteck m_haupt, m_bild1, m_bild2, m_senkrechtGeo, m_waagrechtGeo;
    VorschauRollbalken m_senkrecht, m_waagrecht;
};

// The pages a print of pages von..bis in the given number of copies sends, in order, each
// on a sheet of its own: 2..3 twice gives 2, 3, 2, 3.
std::vector<int> Druckfolge(int von, int bis, int kopien);

} // namespace velto
