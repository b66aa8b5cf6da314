#pragma once
// The bytes the process checksums (SHA-256 and the other algorithms of QCryptographicHash:
// hash() and addData()), counted as they are handed over, whoever hands them. Every such call of
// our code passes through the definitions of Pruefsummen.cpp on its way to Qt (the executable's
// definitions come first), so an executable that compiles that file counts them all: a test
// counts the work of a checksum in bytes, not in time.
#include "tests/common/Systemaufrufe.h"

#include <functional>

namespace velto::testing {

// The bytes checksummed since the process started.
long long gepruefteBytes();

// The bytes an action read from files and checksummed (an executable that compiles
// Systemaufrufe.cpp and Pruefsummen.cpp).
struct Arbeit {
    long long gelesen = 0;
    long long geprueft = 0;
};
inline Arbeit gezaehlt(const std::function<void()>& aktion)
{
    const Aufrufe vorher = aufrufe();
    const long long geprueft = gepruefteBytes();
    aktion();
    return {(aufrufe() - vorher).gelesen, gepruefteBytes() - geprueft};
}

} // namespace velto::testing
