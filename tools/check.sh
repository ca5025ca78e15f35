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
step "build with warnings as errors"
cmake -S . -B build -G Ninja -DGLYPHVANE_WERROR=ON
cmake --build build -j2
step "sanitized build of the platform and document tests"
cmake -S . -B build-asan -G Ninja -DGLYPHVANE_SANITIZE=ON -DGLYPHVANE_WERROR=ON -DGLYPHVANE_BENCHMARKS=OFF
cmake --build build-asan -j2 --target test_platform test_documents test_documents_saved

# clang-tidy runs beside the tests: they spend much of their time waiting for
# other processes (fc-cache, LibreOffice, Chromium, the copies they start).
# Each runs in its own process group, so a failure of one ends the other.
step "static analysis, beside the tests"
set -m
tools/clang-tidy.sh build > build/clang-tidy.log 2>&1 &
tidy=$!
# The two test runs side by side as well, for the same reason; the
# sanitized run's report follows the other's.
(
  set +e
  ctest --test-dir build-asan --output-on-failure -j2 -L 'platform|documents' -LE viewers \
    > build-asan/ctest.log 2>&1 &
  sanitized=$!
  ctest --test-dir build --output-on-failure -j2
  plain=$?
  wait "$sanitized"
  sanitizedStatus=$?
  echo "== check: the sanitized tests"
  cat build-asan/ctest.log
  [ "$plain" -eq 0 ] && [ "$sanitizedStatus" -eq 0 ]
) &
tests=$!
stop() { kill -TERM -- "-$tidy" "-$tests" 2>/dev/null || true; }
trap 'stop; exit 130' INT TERM
set +e
# Wait for whichever ends first, then for the other (a finished one is no
# longer a job bash can wait for).
pending=("$tidy" "$tests")
while [ "${#pending[@]}" -gt 0 ]; do
  wait -n -p finished "${pending[@]}"
  status=$?
  if [ "$finished" = "$tidy" ]; then
    cat build/clang-tidy.log
    echo "== check: static analysis done ($(date +%T))"
  else
    echo "== check: tests done ($(date +%T))"
  fi
  rest=()
  for pid in "${pending[@]}"; do
    [ "$pid" = "$finished" ] || rest+=("$pid")
  done
  pending=("${rest[@]}")
  if [ "$status" -ne 0 ]; then
    stop
    exit "$status"
  fi
done
echo "== check: all passed ($(date +%T))"
