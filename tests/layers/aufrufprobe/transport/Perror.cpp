// benannt
#include <cstdio>

// Prints DZSN.DAT, a colon and the current errno's message to stderr.
void pflanze() { std::perror("DZSN.DAT"); }
