// benannt
#include <sys/inotify.h>

// Watches the path on the inotify descriptor for writes and entries moved into it.
int pflanze(int fd, const char* pfad) { return ::inotify_add_watch(fd, pfad, IN_MODIFY | IN_MOVED_TO); }
