#include "platform/journal/Verknuepfung.h"
#include <platform/journal/DateiLesen.h> // benannt: a link reads its reasons from the readers above it
