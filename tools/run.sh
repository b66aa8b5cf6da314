#!/usr/bin/env bash
# Installs, builds and starts Velto on the bundled demo data set. Only the program and the
# generators that fill its program folder are built, no tests, benchmarks or fuzz targets;
# JOBS=N limits the compile steps at a time (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
TARGETS=velto bash tools/build.sh
BIN=build/bin
# The demo data set lives beside the program; TCLASSZ points at it.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Velto under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN/velto" "$@"
fi
exec "$BIN/velto" "$@"
