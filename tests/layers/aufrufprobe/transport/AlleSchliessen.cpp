// benannt
#include "records/VlGlobal.h"

// Calls the file table's alleSchliessen on the shared global state.
void pflanze(velto::VlGlobal& g) { g.Dateien.alleSchliessen(); }
