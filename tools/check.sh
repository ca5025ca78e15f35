#!/bin/bash
# Everything CI checks: the format, a build with warnings as errors, the
# platform and document tests under AddressSanitizer and UBSan, every test,
# and static analysis. Stops at the first failure. Run from anywhere, after
# tools/install-deps.sh --tests.
set -e
cd "$(dirname "$0")/.."
step() { echo "== check: $* ($(date +%T))"; }

step format
tools/check-format.sh
step "configure the build with warnings as errors"
# Line tables only (-g1): what a sanitizer's or a debugger's backtrace needs,
# at a fifth less compile time than full debug information.
cmake -S . -B build -G Ninja -DGLYPHVANE_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# Three lanes side by side, each in its own process group and writing its
# own log, printed when it ends: static analysis; the build and every test;
# the sanitized build and the platform and document tests under it. On two
# cores none of them keeps both busy alone: the precompiled headers and the
# links run one at a time, and the tests spend much of their time waiting
# for other processes (fc-cache, LibreOffice, Chromium, the copies they
# start). Static analysis has nothing waiting on it, so it gets what the
# other two leave (nice) until both have ended; then it is all that is left
# of the check, and gets the check's own priority back where that is allowed
# (root). A failure of one ends the others.
set -m
step "static analysis, the build and its tests, the sanitized build and its tests, side by side"
nice -n 10 tools/clang-tidy.sh build > build/clang-tidy.log 2>&1 &
tidy=$!
(
  cmake --build build -j2 && ctest --test-dir build --output-on-failure -j2
) > build/check.log 2>&1 &
plain=$!
mkdir -p build-asan
# -O1, as AddressSanitizer's documentation suggests: a fifth less compile
# time than -O2, and the tests under it take no longer.
(
  cmake -S . -B build-asan -G Ninja -DGLYPHVANE_SANITIZE=ON -DGLYPHVANE_WERROR=ON -DGLYPHVANE_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" &&
    cmake --build build-asan -j2 --target test_platform test_documents test_documents_saved &&
    ctest --test-dir build-asan --output-on-failure -j2 -L 'platform|documents' -LE viewers
) > build-asan/check.log 2>&1 &
sanitized=$!

stop() { kill -TERM -- "-$tidy" "-$plain" "-$sanitized" 2>/dev/null || true; }
trap 'stop; exit 130' INT TERM
set +e
# Wait for whichever ends first, then for the others (a finished one is no
# longer a job bash can wait for).
pending=("$tidy" "$plain" "$sanitized")
while [ "${#pending[@]}" -gt 0 ]; do
  wait -n -p finished "${pending[@]}"
  status=$?
  case $finished in
    "$tidy") echo "== check: static analysis"; cat build/clang-tidy.log ;;
    "$plain") echo "== check: the build with warnings as errors and every test"; cat build/check.log ;;
    *) echo "== check: the sanitized build and its tests"; cat build-asan/check.log ;;
  esac
  echo "== check: that lane done, status $status ($(date +%T))"
  rest=()
  for pid in "${pending[@]}"; do
    [ "$pid" = "$finished" ] || rest+=("$pid")
  done
  pending=("${rest[@]}")
  if [ "$status" -ne 0 ]; then
    stop
    exit "$status"
  fi
  if [ "${pending[*]}" = "$tidy" ]; then
    renice -n "$(nice)" -g "$tidy" > /dev/null 2>&1 || true
  fi
done
echo "== check: all passed ($(date +%T))"
