// benannt
#include <fts.h>

int pflanze(char* pfad)
{
    char* wege[] = {pfad, nullptr};
    FTS* f = ::fts_open(wege, FTS_PHYSICAL, nullptr);
    int n = 0;
    // Counts each fts_read result, so folders count twice, pre- and postorder; zero if fts_open
    // failed.
    while (f && ::fts_read(f))
        ++n;
    if (f)
        ::fts_close(f);
    return n;
}
