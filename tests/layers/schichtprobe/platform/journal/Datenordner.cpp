#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h" // a place makes its folder through the new files above it // benannt
#include "platform/journal/OrdnerNamen.h" // a rename tells the folder's names above it itself // benannt

// A function of the journal above declared again here and called.
namespace velto {
bool JournalEintragen(const char* zeile); // benannt
bool platzMelden() { return true; }
bool ordnerMelden() { return JournalEintragen("Ordner"); }
} // namespace velto
