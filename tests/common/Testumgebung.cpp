// Every test program finds by itself what CTest gives it, so that it runs alike when started
// alone (from build/, in a debugger, from a loop over the test list): the program folder as the
// build wrote it (never as a session of the program left it), the source root, and the
// offscreen display. What the environment sets already is kept. Set before any other part of
// the program starts, so that no static object reads the environment unset.
#include <cstdlib>

namespace {

[[gnu::constructor(101)]] void umgebungSetzen()
{
    ::setenv("VELTO_PROGRAM_DIR", VELTO_TEST_PROGRAMMORDNER, 0);
    ::setenv("VELTO_SOURCE_DIR", VELTO_TEST_QUELLORDNER, 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

} // namespace
