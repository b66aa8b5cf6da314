// benannt
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"

// Closes the file table and keeps the data folder held, outside the record layer.
void pflanze(velto::VlGlobal& g) { velto::DatensatzSchliessenImOrdner(g); }
