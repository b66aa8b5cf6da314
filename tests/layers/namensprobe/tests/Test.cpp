// A test's calls are no product code.
#include <QFile>

void test(const QString& pfad) { QFile::remove(pfad); }
