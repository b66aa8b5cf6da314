// benannt
// A rename in the file layer past the one checked rename.
#include <cstdio>
#include <fcntl.h>

int umbenennen(int ordner, const char* neben, const char* name) { return ::renameat(ordner, neben, ordner, name); }
