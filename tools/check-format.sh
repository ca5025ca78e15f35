#!/bin/sh
# Fails on any line of the C++ sources that clang-format (.clang-format)
# would change. To fix: tools/check-format.sh --fix
set -e
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/')
if [ "${1:-}" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
else
  echo "$files" | xargs clang-format --dry-run -Werror
  echo "format: $(echo "$files" | wc -l) files clean"
fi
