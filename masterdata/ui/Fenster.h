#pragma once
// Small helpers the master-data windows share: twips to pixels, placing a control at its
// designed place, centring a window on the screen.
#include <QWidget>

namespace velto::fenster {

// Twips (1440 per inch) as pixels of a 96-dpi screen.
inline int tw(int twips) { return int(twips * 96.0 / 1440.0 + 0.5); }

// Places w at left, top with width and height in twips.
inline void platz(QWidget* w, int links, int oben, int breite, int hoehe)
{
    w->setGeometry(tw(links), tw(oben), tw(breite), tw(hoehe));
}

void zentrieren(QWidget* w);

} // namespace velto::fenster
