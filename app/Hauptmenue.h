#pragma once
// Where the layers are put together: the main window's menu bar built from the menu table
// (shell/menue/Menue.h), the commands of the maintenance, report-entry and print items with
// the small windows they use, and the windows of every layer the menu opens, registered by
// their program names. Nothing below app/ knows another layer's windows.
//
// An item whose window (or command) nobody has registered yet is shown disabled, with a
// tooltip that the function is not available yet; the state is looked at again each time a
// menu opens, so windows registered later become available at once.
#include "records/VlGlobal.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QMenuBar;
class QWidget;

namespace velto {

// The closing list of a PDF batch (the cards made) in the screen pager, with a button per
// folder the cards went to; modal; `gezeigt` (tests) acts on the window once it shows. (The
// list at the end of each run of cards is lists/ui/Laufliste.h.)
void PdfListeZeigen(VlGlobal& g, QWidget* eltern, const QString& text,
                    const std::function<void(QDialog&)>& gezeigt = {});

// Opens a folder in the desktop's file manager. Where it cannot be opened (no file manager,
// no desktop), a message names the folder's path.
void OrdnerOeffnen(const QString& ordner);

// Builds every menu, submenu, item and separator into the bar; an item runs `ausfuehren` with
// its name. Item actions and menus carry the item names as object names.
void HauptmenueAufbauen(QMenuBar* leiste, const std::function<void(const QString& name)>& ausfuehren);
// Sets every item enabled or disabled (with its tooltip) by what is registered now.
void MenueVerfuegbarkeitAktualisieren(QMenuBar* leiste);

// What the commands need of the main window.
struct HauptfensterAnschluss {
    QWidget* fenster = nullptr;                           // parent of the windows opened
    std::function<void(const QString& text)> statusZeigen; // status strip with the hourglass
    std::function<void()> statusVerbergen;
    std::function<bool(VlGlobal& g)> passwort;            // the password prompt; false: cancelled
    std::function<void()> beenden;                        // ends the run at once
};

// Registers the commands of the menu items this part carries (reorganisation, exchange file,
// text-module list, report entry, batches, label and list prints, print settings, data-file
// change, update notice, about box), a command for every window item, the start-up's
// subject-table upgrade, and the windows at hand that the menu opens (the master-data editors,
// the pupil selection box of report entry, the text-module editor).
// Lets line output show its screen pager. Answers the command names registered.
QStringList HauptmenueEinrichten(VlGlobal& g, const HauptfensterAnschluss& a);

// True when the program folder's PCLASS exists and is marked read-only (or hidden): changes of
// the print settings could not be saved there.
bool PclassGeschuetzt(const QString& prgPfad);

} // namespace velto
