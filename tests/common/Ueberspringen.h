#pragma once
// The exit code of a test executable that skipped tests and failed none (CTest's
// SKIP_RETURN_CODE of the GoogleTest executables).
namespace velto::test {
inline constexpr int kUebersprungen = 77;
}
