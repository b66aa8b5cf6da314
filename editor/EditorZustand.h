#pragma once
// The editor's state: what the editor window (editor/ui/TxWord.h), the renderer that hands
// it report cards and the page-setup dialog share for the run. Reached with
// g.zustand<EditorZustand>().
#include <QtGlobal>

namespace velto {

struct EditorZustand {
    qint16 TxGeaendert = 0; // -1: the editor window's document changed since it was filled, opened or saved
    qint16 MassEinheit = 0; // unit of the page-setup dialog: 1 inch, 2 centimetres; the editor window sets 2
    // List position of the pupil handed to the renderer last: the free editor proposes its
    // document names with it, as a preview proposes them with its own card's position.
    qint16 ZuletztGedruckt = 0;
};

} // namespace velto
