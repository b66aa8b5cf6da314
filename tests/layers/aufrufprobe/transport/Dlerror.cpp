// benannt
#include <QString>
#include <dlfcn.h>

// Text of the last dynamic-loader error; dlerror returns null when none is pending.
QString pflanze() { return QString::fromLocal8Bit(::dlerror()); }
