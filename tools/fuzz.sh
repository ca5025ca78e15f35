#!/bin/sh
# Fuzzes one target for real with libFuzzer.
#
#   tools/fuzz.sh <target> [seconds]     e.g. tools/fuzz.sh ini 600
#   tools/fuzz.sh --list
#
# Builds build-fuzz (clang, libFuzzer, AddressSanitizer and UBSan) when needed,
# then runs the target on a scratch copy of its seed corpus in
# build-fuzz/corpus/<target>; new interesting inputs stay there between runs,
# a crashing input is written to build-fuzz/crashes/<target>/; the target's
# dictionary tests/fuzz/dict/<target>.dict is used when there is one. Add a crash
# input that shows a fault to tests/fuzz/corpus/<target>/ once it is fixed.
# BUILD_DIR overrides the build folder; extra libFuzzer flags go in FUZZ_FLAGS.
set -eu
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-fuzz}"
if [ "${1:-}" = "--list" ]; then
  ls tests/fuzz/*_fuzz.cpp | sed 's|tests/fuzz/||; s|_fuzz.cpp||'
  exit 0
fi
target="${1:?usage: tools/fuzz.sh <target> [seconds] (--list shows targets)}"
seconds="${2:-60}"
[ -f "tests/fuzz/${target}_fuzz.cpp" ] || { echo "no target $target (try --list)" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DGLYPHVANE_FUZZ=ON -DGLYPHVANE_SANITIZE=ON -DGLYPHVANE_BENCHMARKS=OFF
fi
cmake --build "$build" --target "fuzz_$target" -- -j2

corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"
cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
dict=""
[ -f "tests/fuzz/dict/$target.dict" ] && dict="-dict=tests/fuzz/dict/$target.dict"
# Inputs long enough for a 1,000-character name; longer ones only slow the search.
max_len="-max_len=4096"
case "$target" in font_table_page|preview_page) max_len="-max_len=1200" ;; esac
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# shellcheck disable=SC2086
exec "$build/tests/fuzz/fuzz_$target" "$corpus" \
  -max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1 \
  -timeout=10 -rss_limit_mb=2048 $dict $max_len ${FUZZ_FLAGS:-}
