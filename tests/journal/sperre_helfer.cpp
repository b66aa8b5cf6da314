// Another program holding the lock of its changes in a folder, for the tests of left-over
// journals: it takes the lock of the token given, says "gehalten" (or "frei" when it did not
// get it) and holds it until its input ends or it is killed. Given a file as well (the data
// set's write lock, which the program holds in the middle of a save), it also keeps the
// system's lock on that file, as the holder of the write lock does.
//
//   sperre_helfer <folder> <token> [<file>]
#include "platform/journal/Sperre.h"

#include <QCoreApplication>
#include <cstdio>
#include <fcntl.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 3;
    const velto::JournalSperre sperre(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    bool gehalten = sperre.gehalten();
    if (argc == 4) {
        // Held until the process ends: the system frees it then.
        const int fd = ::open(argv[3], O_RDWR | O_CLOEXEC);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        gehalten = gehalten && fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
    }
    std::printf("%s\n", gehalten ? "gehalten" : "frei");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
