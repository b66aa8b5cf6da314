#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h" // benannt: a place makes its folder through the new files above it
#include "platform/journal/OrdnerNamen.h" // benannt: a rename tells the folder's names above it itself
