// benannt
#include <stdlib.h>

// Replaces the template's trailing XXXXXX in place with an unused name, creating nothing.
char* pflanze(char* muster) { return ::mktemp(muster); }
