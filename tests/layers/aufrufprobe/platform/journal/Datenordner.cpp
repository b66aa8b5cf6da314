// Not named: the rename of the file layer's home of the checked rename, which puts a written
// file at its name.
#include <cstdio>
#include <fcntl.h>

int einsetzen(int von, const char* neben, int nach, const char* name) { return ::renameat(von, neben, nach, name); }
