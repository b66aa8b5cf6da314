// benannt
#include <cstdio>

// Moves von to nach by C rename; zero on success, nonzero otherwise.
int pflanze(const char* von, const char* nach) { return std::rename(von, nach); }
