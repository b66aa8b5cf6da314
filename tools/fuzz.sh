#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (the libraries under test carry
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer as well as the harness) and runs them.
#
#   bash tools/fuzz.sh build                 build every target into build-fuzz/fuzz/
#   bash tools/fuzz.sh list                  name the targets
#   bash tools/fuzz.sh run NAME [SECONDS]    fuzz one target (default 600 s)
#   bash tools/fuzz.sh all [SECONDS]         fuzz every target, at most FUZZ_PARALLEL (3) at a time
#
# Inputs found while fuzzing go to build-fuzz/corpus/NAME (the seeds in fuzz/corpus/NAME are
# only read); each crash, leak, sanitizer finding or timeout leaves its input in
# build-fuzz/crashes/NAME/ and fuzzing goes on. Copy such an input into fuzz/corpus/NAME/ once it is fixed: the
# test suite replays that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-4}

targets() {
  sed -n 's/^velto_fuzz(\([A-Za-z0-9_]*\) .*/\1/p' fuzz/*/CMakeLists.txt | sort
}

build() {
  launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELTO_FUZZ=ON -DVELTO_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$BUILD_DIR" --target velto_fuzzers -j "$JOBS"
}

run_one() {
  local name=$1 seconds=${2:-600}
  local exe="$BUILD_DIR/fuzz/fuzz_$name"
  [[ -x $exe ]] || { echo "no fuzz target $name (bash tools/fuzz.sh build)" >&2; return 2; }
  mkdir -p "$BUILD_DIR/corpus/$name" "$BUILD_DIR/crashes/$name" "$BUILD_DIR/logs"
  local log="$BUILD_DIR/logs/$name.log"
  local status=0
  # One worker process that is restarted after a finding, so that one finding does not end
  # the run: every finding of the run is kept. A unit counts as slow only at the timeout:
  # libFuzzer's own mark (10 s of wall time) is reached by a busy machine, not by the code.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$exe" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-30}" -rss_limit_mb=4096 \
      -report_slow_units="${FUZZ_TIMEOUT:-30}" \
      -artifact_prefix="$BUILD_DIR/crashes/$name/" \
      "$BUILD_DIR/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  # CPU time of the fuzzer and its workers.
  # (times itself, not in a pipe: a subshell would count none of them)
  times >"$BUILD_DIR/logs/$name.times"
  local cpu
  cpu=$(tail -1 "$BUILD_DIR/logs/$name.times" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
  local findings
  findings=$(find "$BUILD_DIR/crashes/$name" -type f | wc -l)
  echo "$name: ${cpu} CPU seconds, exit $status, $findings finding(s) in $BUILD_DIR/crashes/$name/"
  [[ $findings -eq 0 && $status -eq 0 ]]
}

case ${1:-} in
  build) build ;;
  list) targets ;;
  run) [[ $# -ge 2 ]] || { echo "usage: $0 run NAME [SECONDS]" >&2; exit 2; }
       run_one "$2" "${3:-600}" ;;
  all)
    seconds=${2:-600}
    failed=0
    # shellcheck disable=SC2016
    targets | xargs -P "${FUZZ_PARALLEL:-3}" -I{} bash -c '"$0" run "$1" "$2"' "$0" {} "$seconds" || failed=1
    exit $failed ;;
  *) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
