// The menu bar of the main window, built from the menu table of the main menu
// (shell/menue/Menue.h): every menu, submenu, item and separator in menu order. An item
// runs the command registered under its item name (MDIZeugn::befehl); an item whose window
// or command is not registered yet is disabled with a tooltip.
#include "app/MDIZeugn.h"

#include "app/Hauptmenue.h"

#include <QMenuBar>

namespace velto {

void MDIZeugn::menueAufbauen()
{
    HauptmenueAufbauen(menuBar(), [this](const QString& name) { befehl(name); });
}

} // namespace velto
