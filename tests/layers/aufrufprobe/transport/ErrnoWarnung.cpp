// benannt
#include <QtGlobal>

// Emits a Qt warning naming the path, with the current errno's message appended.
void pflanze(const char* pfad) { qErrnoWarning("cannot open %s", pfad); }
