#!/bin/sh
# Runs clang-tidy with the checks in .clang-tidy over the program's own
# sources (not tests or benchmarks), using BUILD/compile_commands.json.
#   tools/clang-tidy.sh [BUILD]              every source of the six rooms
#   tools/clang-tidy.sh [BUILD] --since REV  only the sources changed since REV,
#                                            and those beside a changed header
set -e
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "$1" != "--since" ]; then build=$1; shift; fi
rooms='^(app|table|preview|documents|links|platform)/'
if [ "${1:-}" = "--since" ]; then
  changed=$(git diff --name-only --diff-filter=d "$2" -- '*.cpp' '*.h' | grep -E "$rooms" || true)
  files=$(for f in $changed; do
            case $f in *.h) [ -f "${f%.h}.cpp" ] && echo "${f%.h}.cpp" ;; *) echo "$f" ;; esac
          done | sort -u)
else
  files=$(git ls-files '*.cpp' | grep -E "$rooms")
fi
if [ -z "$files" ]; then
  echo "clang-tidy: no sources to check"
  exit 0
fi
[ -f "$build/compile_commands.json" ] || { echo "clang-tidy: run cmake -B $build first" >&2; exit 2; }
# The same commands without the precompiled header: clang cannot read GCC's,
# and each source must stand on its own includes.
db=$build/clang-tidy-db
mkdir -p "$db"
sed -E 's# -Winvalid-pch -include [^ ]*/cmake_pch\.hxx##g' "$build/compile_commands.json" > "$db/compile_commands.json.$$"
mv "$db/compile_commands.json.$$" "$db/compile_commands.json"
jobs=$(nproc)
echo "$files" | xargs -P "$jobs" -n 4 clang-tidy -p "$db" --quiet 2>&1 \
  | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' \
  | tee /tmp/clang-tidy.$$.log
if grep -q -E ': (warning|error):' /tmp/clang-tidy.$$.log; then
  rm -f /tmp/clang-tidy.$$.log
  echo "clang-tidy: findings above" >&2
  exit 1
fi
rm -f /tmp/clang-tidy.$$.log
echo "clang-tidy: $(echo "$files" | wc -l) files clean"
