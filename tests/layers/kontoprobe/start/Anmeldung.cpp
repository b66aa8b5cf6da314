// Probe: the user taken from the environment, as the check must name it.
#include <QString>

QString werBinIch() { return qEnvironmentVariable("USER"); }
QString werBinIchSonst() { return BenutzerName(::geteuid()); }
