// benannt
#include <unistd.h>

// Changes the working directory; true only when chdir returns zero.
bool pflanze(const char* pfad) { return ::chdir(pfad) == 0; }
