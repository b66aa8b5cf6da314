// benannt
#include <fcntl.h>
#include <sys/stat.h>

int pflanze(const char* pfad)
{
    // With UTIME_NOW in tv_nsec, tv_sec is ignored and both times become now.
    const struct timespec zeiten[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    return ::utimensat(AT_FDCWD, pfad, zeiten, 0);
}
