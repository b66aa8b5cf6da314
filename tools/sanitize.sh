#!/usr/bin/env bash
# Builds Velto with its whole test suite with clang, AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into a build of its own (build-asan/) and runs the suite there.
# Any sanitizer report ends the test program with a failure, so CTest names the test.
#
#   bash tools/sanitize.sh              build, then run every test
#   bash tools/sanitize.sh -R NAME      build, then run the tests matching NAME (any ctest options)
#
# JOBS (default 4) builds and runs that many at a time; BUILD_DIR (default build-asan) moves
# the build. Leaks inside Qt and the system libraries are suppressed by fuzz/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-4}

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 keeps the reports exact and the run quick; line tables only, and assertions on: every
# test program links the static libraries, full debug information would fill the disk.
# A finding of UndefinedBehaviorSanitizer aborts like one of AddressSanitizer.
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only $san" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" \
  -DVELTO_TESTS=ON -DVELTO_FUZZ=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" "$@"
