// benannt
#include <sys/stat.h>

bool pflanze(const char* pfad)
{
    struct stat st {};
    // True only for an existing regular file, after following any symlink on the path.
    return ::stat(pfad, &st) == 0 && S_ISREG(st.st_mode);
}
