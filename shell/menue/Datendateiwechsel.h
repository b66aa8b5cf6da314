#pragma once
// The change of the data file and the data set loaded again after a window closed it: below the
// menu's window commands, which reload through it, and the registered commands, which offer it.
#include "shell/menue/Menue.h"

#include <functional>

namespace velto {

// --- Data-file change ---

enum class WechselErgebnis {
    Gewechselt, // the other data set is loaded, its password given and the start-up's tail run
    Zurueck,    // cancelled: the data set before is loaded again
    Beenden     // the password prompt was cancelled, or no data set can be opened: end at once
};

// "Datendatei &wechseln": the data-file dialog from the start folder, the new data set loaded
// (with the program folder's PCLASS where it has none), its password asked (`passwort` shows
// the prompt; false when it was cancelled), then the tail of the start-up (`abschluss`: printer check,
// print settings, index repairs, subject-table upgrade), as for a data set opened at start.
// The set before keeps its folder held until the new one is loaded; cancelled, it is loaded
// again from there (DatensatzWiederLaden).
WechselErgebnis DatendateiWechselBefehl(VlGlobal& g, const std::function<bool(VlGlobal&)>& passwort,
                                        const std::function<void(VlGlobal&)>& abschluss);

// --- The data set loaded again ---

// Loads the data set of g again after its files were closed with its folder held
// (DatensatzSchliessenImOrdner): from the folder held (LadeDaten). Each question about the set is
// asked once and the reload goes on from its answer: no data set in the folder held, or the
// folder's name leading elsewhere now (moved away, another folder or a link put there), is said in
// one box that names where the folder held stands now, and its "OK" offers the data-file dialog
// (as DatensatzWiederFinden); a load that fails otherwise has said why. True when a data set is
// loaded.
bool DatensatzWiederLaden(VlGlobal& g, const MenueUmgebung& u);
// After the data set could not be loaded again: what the action's reload found, where one ran
// (DatensatzEinmalNeuLaden, shell/Start.h, taken with NeuLadenAntwortNehmen), is acted on as
// DatensatzWiederLaden acts on it, nothing asked again. Else, where the name of the data folder
// the set held leads elsewhere now (moved away, another folder or a link put there) or no data
// set stands in it, one box says so (the folder moved first, naming where it stands now), and
// its "OK" offers the data-file dialog, the data set chosen there loaded with its password and
// the start-up's tail (u.passwort, u.abschluss); nothing at the folder's name is loaded unasked.
// True when another data set is loaded. False, and the program ends, when the box or the dialog
// was cancelled, or the load failed for another reason (its boxes said why).
bool DatensatzWiederFinden(VlGlobal& g, const MenueUmgebung& u);

} // namespace velto
