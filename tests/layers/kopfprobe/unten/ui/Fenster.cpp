/*
 * A ui subfolder under unten whose fenster passes unten's value, 1, straight through.
 */
#include "unten/ui/Fenster.h"
#include "unten/Unten.h"
int fenster() { return unten(); }
