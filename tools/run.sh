#!/usr/bin/env bash
# Installs, builds and starts Velto on the bundled demo data set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
BIN=build/bin
# The demo data set lives beside the program; TCLASSZ points at it.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Velto under Xvfb."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN/velto" "$@"
fi
exec "$BIN/velto" "$@"
