#!/usr/bin/env bash
# Installs, builds and runs every test of Velto; JOBS=N builds and runs N at a time (default:
# one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${JOBS:-$(nproc)}"
