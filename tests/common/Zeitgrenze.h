#pragma once
// Time bounds in the tests are set for the optimised build. Under AddressSanitizer
// (tools/sanitize.sh) the same work takes up to ten times as long; the bounds stretch by this
// factor there, so they still catch a hang but not the instrumentation.
namespace velto::test {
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
