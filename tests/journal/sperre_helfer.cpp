// Another program holding the lock of its changes in a folder, for the tests of left-over
// journals: it takes the lock of the token given, says "gehalten" (or "frei" when it did not
// get it) and holds it until its input ends or it is killed.
//
//   sperre_helfer <folder> <token>
#include "platform/journal/Sperre.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 3;
    const velto::JournalSperre sperre(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::printf("%s\n", sperre.gehalten() ? "gehalten" : "frei");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
