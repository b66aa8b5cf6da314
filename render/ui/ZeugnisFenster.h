#pragma once
// The window side of a card job: the preview in the editor window TxWord with the hand-back
// of edited remarks, and the blank-form print on the system printer.
#include "render/ZeugnisAusgabe.h"

namespace velto::render {

// The job with the window ports set where the caller left them empty.
DruckAuftrag MitEditorFenster(VlGlobal& g, DruckAuftrag a);

// The card job of a batch or a preview button with the window ports (see ZeugnisJob).
ZeugnisJobErgebnis ZeugnisJobMitFenster(VlGlobal& g, int modus, qint16 druckPos, const DruckAuftrag& a = {});

} // namespace velto::render
