// benannt
#include "records/DateiOeffnen.h"
#include "records/VlGlobal.h"

#include <functional>

// The same reached through a pointer to the function.
void pflanze(velto::VlGlobal& g) { std::invoke(&velto::DatensatzSchliessenImOrdner, g); }
