// benannt
#include "records/VlGlobal.h"
#include <new>

void pflanze(velto::VlGlobal& g)
{
    // Ends the global file table's life, then builds a default one in its storage.
    g.Dateien.~DateiTabelle();
    new (&g.Dateien) velto::DateiTabelle();
}
