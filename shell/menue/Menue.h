#pragma once
// The main menu as data: every menu, submenu, item and separator of the main window in menu
// order, with its name, caption and shortcut, and for each item where its command goes.
//
// Most items open one window of another part of the program, after loading the window's
// input-mask section, and sometimes follow up when it has closed (writing an index anew).
// Those are routed here, through a window register (shell/Register.h) that maps a window's
// program name to the code that opens it: the running program's register, or one a test
// fills. The other items run a command of their own, registered under the item's name in
// the command register by whoever builds it.
//
// A window nobody has registered yet cannot open: its item is not available, and the menu
// shows it disabled with a tooltip instead of a window that does not exist.
#include "shell/Register.h"

#include <QList>
#include <QString>
#include <functional>

namespace velto {

struct VlGlobal;

enum class MenueArt {
    Menue,       // a menu of the menu bar
    Untermenue,  // an item that opens a submenu
    Trennstrich, // a separator line (caption "-")
    Fenster,     // opens a window through the window register (mask, set-up, follow-up)
    Befehl,      // runs the command registered under the item's name
    KeineAktion  // an item without an action
};

// What a window command does after its window has closed.
enum class Nachlauf {
    Keiner,
    SchlLaden,    // the key index is loaded again from SCHL.PNT
    ZFormNeu,     // ZForm.PNT is written from the index in memory and loaded again
    FTexteNeu     // FTexte.PNT is written from the index in memory and loaded again
};

// A precondition a window command checks before anything else.
enum class Vorbedingung {
    Keine,
    NetzDatei // "TcNetzSB.TXT" in the program folder
};

struct MenuePunkt {
    int ebene;        // 0 a menu of the menu bar, 1 its items, 2 and 3 items of submenus
    QString name;     // "menuDateiSchule"
    QString titel;    // caption with its access key; "-" for a separator
    QString kuerzel;  // shortcut in QKeySequence's portable form ("Shift+Del"); empty for none
    MenueArt art = MenueArt::Befehl;
    QString maske;    // mask section loaded just before the window is shown; empty for none
    QString fenster;  // Fenster: the window opened; Befehl: a window the command cannot do without
    QString einrichtung; // Fenster: the set-up the window is opened with
    Nachlauf nachlauf = Nachlauf::Keiner;
    Vorbedingung vorbedingung = Vorbedingung::Keine;
};

// The whole menu in menu order.
const QList<MenuePunkt>& MenueTabelle();
// The entry of a name; nullptr when there is none.
const MenuePunkt* MenuePunktNamens(const QString& name);

// Where the menu's commands go. Empty members: the running program's registers and LadeMaske.
// `passwort` and `abschluss` serve a data set chosen where the one loaded cannot be loaded again
// (DatensatzWiederFinden, Menuebefehle.h), as they serve the data-file change: the password
// prompt (false: cancelled) and the start-up's tail; empty: none.
struct MenueUmgebung {
    const FensterRegister* fenster = nullptr;
    const BefehlsRegister* befehle = nullptr;
    std::function<bool(VlGlobal& g, const QString& abschnitt)> maskeLaden;
    std::function<bool(VlGlobal& g)> passwort;
    std::function<void(VlGlobal& g)> abschluss;
};

// Whether an item can run now: a window command when its window is registered, a command when
// it is registered (and the window it needs is); separators and items without an action
// always.
bool MenuePunktVerfuegbar(const MenuePunkt& p, const MenueUmgebung& u = {});
// The tooltip of an item that is not available.
QString NichtVerfuegbarText();

enum class MenueErgebnis {
    Ausgefuehrt,     // ran (or ended by its precondition's message)
    NichtVerfuegbar, // its window or command is not registered: nothing happened
    Beenden          // its mask section is missing, or its window closed the data set and it
                     // could not be opened again nor another chosen (DatensatzWiederFinden): the
                     // program cannot go on
};

// Runs a window command: the precondition, the mask section, the window (modally, through
// the register, with the set-up), then the follow-up.
MenueErgebnis MenueFensterOeffnen(VlGlobal& g, const MenuePunkt& p, const MenueUmgebung& u = {});

// Runs any item: window commands as above, commands through the command register.
MenueErgebnis MenueBefehl(VlGlobal& g, const QString& name, const MenueUmgebung& u = {});

// "&Update aus dem Internet herunterladen": the notice where a new full version is found.
void UpdateHinweis();
QString UpdateHinweisText();

} // namespace velto
