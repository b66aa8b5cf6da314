#pragma once
// Time in the tests is a backstop, never a measure: a bound on work that must not hang or run
// away lies at least ten times above what the work takes on a quiet machine, so that a busy
// machine never reaches it; what the work takes is a benchmark in bench/. Under
// AddressSanitizer (tools/sanitize.sh) the same work takes up to ten times as long; the bounds
// stretch by this factor there.
#include <ctime>

namespace velto::test {

// Processor time in milliseconds, which waiting does not lengthen: of the whole process (Qt
// may lay out or load fonts on threads of its own), or of the calling thread.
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
inline constexpr bool kUnterSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnterSanitizer = true;
#else
inline constexpr bool kUnterSanitizer = false;
#endif
#else
inline constexpr bool kUnterSanitizer = false;
#endif
inline constexpr int kZeitFaktor = kUnterSanitizer ? 10 : 1;

// The backstop on work of a second or two at most on a quiet machine (a file refused or laid
// out, a card, a load): twenty seconds of processor time, stretched under sanitizers.
inline constexpr long long kNotbremseMs = 20'000LL * kZeitFaktor;

} // namespace velto::test
