// benannt
#include <dirent.h>

int pflanze(const char* pfad)
{
    DIR* d = ::opendir(pfad);
    int n = 0;
    // Counts every readdir result under the path; zero when opendir fails.
    while (d && ::readdir(d))
        ++n;
    if (d)
        ::closedir(d);
    return n;
}
