#!/usr/bin/env bash
# Builds Velto's tests with clang, AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer into a build of its own (build-asan/) and runs them there.
# Any sanitizer report ends the test program with a failure, so CTest names the test.
#
#   bash tools/sanitize.sh              build what the tests need, then run every test
#   bash tools/sanitize.sh -R NAME      the tests matching NAME only (any ctest options)
#   PART=2/4 bash tools/sanitize.sh     the second of four parts of the suite (ctest -I 2,,4)
#
# Only what the selected tests run is built: their programs (with the targets they depend on)
# and the data of the program folder they read; not the program itself, the header probes,
# benches or fuzz binaries. A part of the suite builds only its own part: the ctest options
# choose the tests for the build as well as for the run.
#
# JOBS (default 4) builds and runs that many at a time; BUILD_DIR (default build-asan) moves
# the build; BUILD_ONLY=1 stops after the build. Leaks inside Qt and the system libraries are
# suppressed by fuzz/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-4}

auswahl=("$@")
if [[ -n ${PART:-} ]]; then
  if [[ ! $PART =~ ^([1-9][0-9]*)/([1-9][0-9]*)$ ]] || (( BASH_REMATCH[1] > BASH_REMATCH[2] )); then
    echo "PART must be i/n with 1 <= i <= n (e.g. PART=1/4)" >&2
    exit 2
  fi
  auswahl+=(-I "${BASH_REMATCH[1]},,${BASH_REMATCH[2]}")
fi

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
  -DVELTO_TESTS=ON -DVELTO_FUZZ=OFF -DVELTO_BENCH=OFF "${launcher[@]}" >/dev/null

# The build's targets: each file a test's command line names inside the build (its program, a
# checker handed over as an argument) and every data file of the program folder (bin/), which
# the tests read as the installed program would. A test program's own target brings the targets it
# depends on (masks, templates, helper programs) along.
ziele=$(cd "$BUILD_DIR" && ctest --show-only=json-v1 "${auswahl[@]}" | python3 -c '
import json, os, re, subprocess, sys
bau = os.path.realpath(".")
ausgaben = set()
programme = set()
for zeile in subprocess.run(["ninja", "-t", "targets", "all"], capture_output=True, text=True,
                            check=True).stdout.splitlines():
    ausgabe, regel = zeile.rsplit(": ", 1)
    ausgaben.add(ausgabe)
    if regel.startswith("CXX_EXECUTABLE_LINKER"):
        programme.add(ausgabe)
# CTest names a test program only once it is built; the command lines stand in the test files.
befehle = {}
for ordner, _, dateien in os.walk(bau):
    if "CTestTestfile.cmake" in dateien:
        for zeile in open(os.path.join(ordner, "CTestTestfile.cmake"), encoding="utf-8"):
            m = re.match(r"add_test\(\[=\[(.*?)\]=\] (.*)\)$", zeile)
            if m:
                befehle[m.group(1)] = re.findall(r"\"([^\"]*)\"", m.group(2))
namen = [t["name"] for t in json.load(sys.stdin).get("tests", [])]
ziele = set()
for name in namen:
    for teil in befehle.get(name, []):
        pfad = os.path.realpath(teil.split("=", 1)[-1]) if teil else ""
        if pfad.startswith(bau + os.sep) and os.path.relpath(pfad, bau) in ausgaben:
            ziele.add(os.path.relpath(pfad, bau))
# The files of the program folder, not its programs: no test starts them.
if namen:
    ziele.update(a for a in ausgaben if a.startswith("bin/") and a not in programme)
print("\n".join(sorted(ziele)))
')
if [[ -z $ziele ]]; then
  echo "no test selected" >&2
  exit 1
fi
mapfile -t ziele <<<"$ziele"
echo "building ${#ziele[@]} targets for the selected tests"
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${ziele[@]}"
if [[ ${BUILD_ONLY:-0} == 1 ]]; then
  exit 0
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BUILD_DIR"
ctest --output-on-failure -j "$JOBS" "${auswahl[@]}"
