// benannt
#include <QString>
#include <cerrno>
#include <cstring>

// Text for the current errno value, converted from the local encoding.
QString pflanze() { return QString::fromLocal8Bit(std::strerror(errno)); }
