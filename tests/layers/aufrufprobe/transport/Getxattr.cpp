// benannt
#include <sys/xattr.h>

// Reads user.velto into wert; returns the value's length, or -1 on failure.
long pflanze(const char* pfad, char* wert, unsigned long laenge) { return ::getxattr(pfad, "user.velto", wert, laenge); }
