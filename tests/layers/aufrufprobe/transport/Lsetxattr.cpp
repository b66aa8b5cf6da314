// benannt
#include <sys/xattr.h>

// Sets user.velto to "1" on the path itself, not following a symlink.
int pflanze(const char* pfad) { return ::lsetxattr(pfad, "user.velto", "1", 1, 0); }
