#include "platform/journal/NeueDatei.h"
#include "platform/journal/Journal.h" // benannt: new files take their texts from the journal
#include "platform/journal/Fehlertexte.h"
#include "platform/journal/DateiLesen.h"
