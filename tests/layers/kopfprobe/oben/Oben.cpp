/*
 * Top layer: oben adds mitte and unten, 2 plus 1, giving 3.
 */
#include "oben/Oben.h"
#include "mitte/Mitte.h"
#include "unten/Unten.h"
int oben() { return mitte() + unten(); }
