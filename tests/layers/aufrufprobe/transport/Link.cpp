// benannt
#include <unistd.h>

// Makes nach a hard link to von; 0 on success, -1 otherwise.
int pflanze(const char* von, const char* nach) { return ::link(von, nach); }
