#pragma once
// The preview of an entry window as a port: the window saves, hands the pupil to whatever
// the program installed (the renderer with the editor window, in the running program), and
// shows the pupil anew afterwards, since remarks edited in the preview are written back to
// the pupil's remark files. Entry does not know the renderer; the composition root installs
// it, tests install a recorder.
#include <QtGlobal>
#include <functional>

namespace velto {

struct VlGlobal;

struct VorschauAuftrag {
    qint16 druckPos = 0;         // the pupil's list position (names the remark files)
    bool zweitschrift = false;   // the window's "als Zweitschrift"
    // The window's own-text flags: which remark blocks the preview may write back.
    bool eigeneBem = true;
    bool selberErstellen = true;
};

// Shows the card of the current pupil modally; answers Abbruch (-1 when it could not be
// rendered).
using VorschauDienst = std::function<qint16(VlGlobal& g, const VorschauAuftrag& a)>;

// The installed preview; empty when none is (the windows then offer no preview).
const VorschauDienst& vorschauDienst();
void setVorschauDienst(VorschauDienst dienst);

} // namespace velto
