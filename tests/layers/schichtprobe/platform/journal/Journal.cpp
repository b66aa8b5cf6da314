#include "platform/journal/Journal.h"
#include "platform/journal/Austausch.h"
#include "platform/journal/Sperre.h"
