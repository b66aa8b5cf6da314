// benannt
#include <sys/statvfs.h>

unsigned long pflanze(const char* pfad)
{
    struct statvfs64 st {};
    // Blocks free to unprivileged users on the path's filesystem; zero on failure.
    return ::statvfs64(pfad, &st) == 0 ? st.f_bavail : 0;
}
