// A test reads as it likes: no product code.
#include <QFile>
void lies(QFile& f) { f.open(QIODevice::ReadOnly); }
