// benannt
#include <cstdio>

// Starts the command through the shell with a pipe to its standard input.
std::FILE* pflanze(const char* befehl) { return popen(befehl, "w"); }
