/*
 * Hyphenates a text control's document while the control is locked, then restores the lock and
 * puts the caret at the start.
 */
#include "editor/ui/TrenneFeld.h"

#include "editor/TrenneText.h"
#include "platform/richtext/ui/TextControl.h"

namespace velto {

int TrenneText(VlGlobal& g, richtext::TextControl& feld)
{
    const bool gesperrt = feld.Sperre();
    feld.setSperre(true);
    const int n = TrenneText(g, feld.dokument());
    feld.setSperre(gesperrt);
    feld.setSelStart(0);
    return n;
}

} // namespace velto
