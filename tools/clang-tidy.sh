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
# A source whose clean result is known (same clang-tidy, configuration,
# command and preprocessed text) is not checked again.
# shellcheck disable=SC2086
python3 tools/clang_tidy_cached.py "$db" $files || { echo "clang-tidy: findings above" >&2; exit 1; }
echo "clang-tidy: $(echo "$files" | wc -l) files clean"
