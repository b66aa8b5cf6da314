// benannt
#include <sys/stat.h>

// Creates a named pipe, readable and writable by the owner only, before umask.
int pflanze(const char* pfad) { return mkfifo(pfad, 0600); }
