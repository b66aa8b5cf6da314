// benannt
// A written file put at its name by the file layer's plain rename.
#include "platform/journal/Datenordner.h"

int pflanze(const velto::Ordnerplatz& von, const velto::Ordnerplatz& nach) { return velto::PlatzUmbenennen(von, nach); }
