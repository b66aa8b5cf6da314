// benannt
#include <cstdio>

std::FILE* pflanze() { return std::tmpfile(); }
