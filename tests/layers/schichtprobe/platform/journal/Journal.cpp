#include "platform/journal/Journal.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Sperre.h"

// The layer above calls the layers below: not named.
namespace velto {
bool platzMelden();
int journalStand = 0;
bool JournalEintragen(const char* zeile) { return zeile && *zeile && platzMelden(); }
} // namespace velto
