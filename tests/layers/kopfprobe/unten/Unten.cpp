/*
 * Bottom layer: unten returns the constant 1 and calls nothing else.
 */
#include "unten/Unten.h"
int unten() { return 1; }
