/*
 * Runs the class and pupil commands, each alternating a pick box with its editor until the box is
 * left (true) or an editor returns false.
 */
#include "masterdata/ui/Stammdaten.h"

namespace velto {

bool KlassenBefehl(VlGlobal& g, QWidget* parent)
{
    KlaBox box(g, parent);
    for (;;) {
        if (box.zeigen() != 0)
            return true;
        if (!F_Klassen::Zeigen(g, &box, parent))
            return false;
    }
}

bool SchuelerBefehl(VlGlobal& g, QWidget* parent)
{
    while (KlLstZ::Zeigen(g, QString()) == 1) {
        if (!F_SchueP::Zeigen(g, parent))
            return false;
    }
    return true;
}

} // namespace velto
