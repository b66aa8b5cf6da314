#include "platform/journal/NeueDatei.h"
#include "platform/journal/Journal.h" // new files take their texts from the journal // benannt
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/DateiLesen.h"

// The journal's state above read through a variable declared extern.
namespace velto {
extern int journalStand; // benannt
int neueNummer() { return journalStand + 1; }
} // namespace velto
