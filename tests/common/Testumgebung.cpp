// Every test program finds by itself what CTest gives it, so that it runs alike when started
// alone (from build/, in a debugger, from a loop over the test list): the program folder as the
// build wrote it (never as a session of the program left it), the source root, and the
// offscreen display. What the environment sets already is kept. Set before any other part of
// the program starts, so that no static object reads the environment unset.
//
// The account's state folder (platform/journal/Kontoordner.h: the books of the folders its runs
// made, the leftovers it named) is a folder of the test program's own in the temporary folder,
// handed on to the programs it starts (runs of the same account), made where it is first used and
// removed at the program's end: what one test program's runs made or were told is never
// another's, nor the home's.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

std::string& zustandsOrdner()
{
    static std::string o;
    return o;
}

pid_t zustandsProzess = 0;

int eintragWeg(const char* pfad, const struct stat*, int, struct FTW*)
{
    std::remove(pfad);
    return 0;
}

void zustandWeg()
{
    if (zustandsProzess == ::getpid() && !zustandsOrdner().empty())
        ::nftw(zustandsOrdner().c_str(), eintragWeg, 16, FTW_DEPTH | FTW_PHYS);
}

[[gnu::constructor(101)]] void umgebungSetzen()
{
    ::setenv("VELTO_PROGRAM_DIR", VELTO_TEST_PROGRAMMORDNER, 0);
    ::setenv("VELTO_SOURCE_DIR", VELTO_TEST_QUELLORDNER, 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (::getenv("VELTO_ZUSTAND"))
        return;
    const char* tmp = ::getenv("TMPDIR");
    std::string muster = std::string(tmp && *tmp ? tmp : "/tmp") + "/velto-zustand-" + program_invocation_short_name + "-XXXXXX";
    // A name of its own; the folder itself is made by the first run that keeps something there.
    if (!::mkdtemp(muster.data()) || ::rmdir(muster.c_str()) != 0)
        return;
    zustandsOrdner() = muster;
    zustandsProzess = ::getpid();
    ::setenv("VELTO_ZUSTAND", muster.c_str(), 1);
    std::atexit(zustandWeg);
}

} // namespace
