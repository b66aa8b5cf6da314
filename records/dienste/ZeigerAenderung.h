#pragma once
// The begin of a change of an index, above the indexes and the class directory alike: a new
// pupil's index reads the class directory again, which itself is kept with the indexes' files.
#include "records/dienste/Zeiger.h"

namespace velto {

// Begins a change of the index that ends with its save (ZeigerSpeichern) or its next load:
// takes the data folder's write lock (records/dienste/Mehrplatz.h) and holds it until then, and reads
// the index again when another program changed it since this one read it (for DZSN also the
// class directory), so the change is made on what is on disk. Slot positions may move: find
// a record again by its number. The allocation does this itself. False when the lock was
// refused (the user was asked and cancelled).
bool ZeigerAenderungBeginnen(VlGlobal& g, ZeigerArt art);

} // namespace velto
