#pragma once
// The "&Datensatz" menu of every entry window: next, previous, search (back to the pupil
// selection), first and last pupil of the class list, disabled without a current pupil.
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace velto {

struct VlGlobal;

// gehe(n) moves to list position n; suchen leaves the window for the selection. Answers the
// menu, for windows that add items of their own.
QMenu* DatensatzMenueAufbauen(QMenuBar* leiste, QWidget* fenster, VlGlobal& g, std::function<void(int)> gehe,
                              std::function<void()> suchen);

} // namespace velto
