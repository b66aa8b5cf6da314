#pragma once
// Small helpers the master-data windows share: twips to pixels, placing a control at its
// designed place, centring a window on the screen, and the sizes that keep captions, boxes
// and key texts readable at whatever font the system gives.
#include "records/VlGlobal.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace velto::fenster {

// Twips (1440 per inch) as pixels of a 96-dpi screen.
inline int tw(int twips) { return int(twips * 96.0 / 1440.0 + 0.5); }

// Places w at left, top with width and height in twips.
inline void platz(QWidget* w, int links, int oben, int breite, int hoehe)
{
    w->setGeometry(tw(links), tw(oben), tw(breite), tw(hoehe));
}

void zentrieren(QWidget* w);

// A caption label. A caption that the program has always broken after a hyphen or slash
// followed by a blank ("Namensbe- standteile:", "voran/ nachgestellt") is shown on two
// lines there.
QLabel* beschriftung(const char* text, QWidget* parent);

// The minimum width of a box: its designed width in pixels, and never less than the
// widest characters of a short field (up to three) need.
int boxBreite(const QLineEdit* box, int entworfen, int zeichen);

// The width a key-text label needs for the longest text of the key list of mask field
// feldNr in its font (0 when the list is empty).
int schlTextBreite(VlGlobal& g, int feldNr, const QLabel* label);

// Sets the window's minimum width so that its caption is not cut in the title bar.
void titelBreitHalten(QWidget* w);

// The one answer of the master-data windows to a refused save on a way out (a move, "neu", the
// search, closing by button, close box or Escape): `speichern` stores what the window holds and,
// when it cannot, has said why and marked where to mend it. Then the user is asked whether to
// discard the changes; the default answer keeps them: the window stays as it is, with everything
// typed in it and the focus where the refusal put it. True when the way out may go on: stored,
// or discarded by "Ja" (nothing written).
bool speichernOderVerwerfen(const std::function<bool()>& speichern);

} // namespace velto::fenster
