// benannt
#include <unistd.h>

// Longest file name the path's filesystem allows; -1 when unknown or on failure.
long pflanze(const char* pfad) { return ::pathconf(pfad, _PC_NAME_MAX); }
