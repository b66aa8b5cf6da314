#include "platform/journal/Ausgabe.h"
#include "platform/journal/Journal.h"
#include <platform/journal/Sperre.h>
