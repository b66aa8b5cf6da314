#pragma once
// Registers the windows and commands of the data transport and backup with the main window's
// registers: the windows SichDZS1 (also used by the start-up's unpack), frmSichPDF and
// ErzWPfad, and the menu commands of the module and dictionary backups; and the load's sweep of
// what killed exports and read-backs left in the data folder and killed restores beside it
// (setLaufresteEntfernen).
class QWidget;

namespace velto {

struct VlGlobal;

void TransportAnmelden(VlGlobal& g, QWidget* eltern = nullptr);

} // namespace velto
