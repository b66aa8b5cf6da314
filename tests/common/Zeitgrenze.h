#pragma once
// Time bounds in the tests are set for the optimised build. Under AddressSanitizer
// (tools/sanitize.sh) the same work takes up to ten times as long; the bounds stretch by this
// factor there, so they still catch a hang but not the instrumentation.
#include <ctime>

namespace velto::test {

// Processor time in milliseconds, which a busy machine does not lengthen: of the whole
// process (Qt may lay out or load fonts on threads of its own), or of the calling thread.
inline long long processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
inline long long threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kZeitFaktor = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int kZeitFaktor = 10;
#else
inline constexpr int kZeitFaktor = 1;
#endif
#else
inline constexpr int kZeitFaktor = 1;
#endif
}
