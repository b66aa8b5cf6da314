// benannt
#include <cstdio>

// Opens the path for reading through C stdio; null when it fails.
std::FILE* pflanze(const char* pfad) { return std::fopen(pfad, "r"); }
