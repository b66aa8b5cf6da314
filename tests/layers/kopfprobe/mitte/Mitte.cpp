/*
 * Middle layer: mitte builds on unten and returns its value plus one, 2.
 */
#include "mitte/Mitte.h"
#include "unten/Unten.h"
int mitte() { return unten() + 1; }
