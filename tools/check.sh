#!/bin/sh
# Everything CI checks, in order: the format, a build with warnings as
# errors, static analysis, every test, then the platform and document tests
# again under AddressSanitizer and UBSan. Run from anywhere, after
# tools/install-deps.sh --tests.
set -e
cd "$(dirname "$0")/.."
tools/check-format.sh
cmake -S . -B build -G Ninja -DGLYPHVANE_WERROR=ON
cmake --build build -j2
tools/clang-tidy.sh build
cmake -S . -B build-asan -G Ninja -DGLYPHVANE_SANITIZE=ON -DGLYPHVANE_WERROR=ON -DGLYPHVANE_BENCHMARKS=OFF
cmake --build build-asan -j2 --target test_platform test_documents
ctest --test-dir build-asan --output-on-failure -j2 -L 'platform|documents'
ctest --test-dir build --output-on-failure -j2
