#!/usr/bin/env bash
# Configures and builds Velto into build/ (program folder: build/bin).
#   JOBS=N      compile steps at a time (default: one per processor)
#   TARGETS=... the targets to build, separated by blanks (default: all, tests included);
#               TARGETS=velto builds the program and what fills its program folder only
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# ccache keeps rebuilds of several checkouts quick; paths below the checkout are hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Optimised without debug information by default: with debug information the
# statically linked test programs fill several gigabytes. BUILD_TYPE=RelWithDebInfo
# brings it back for debugging.
BUILD_TYPE=${BUILD_TYPE:-Release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  "${launcher[@]}" "$@" >/dev/null
ziele=()
for t in ${TARGETS:-}; do
  ziele+=(--target "$t")
done
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${ziele[@]}"
