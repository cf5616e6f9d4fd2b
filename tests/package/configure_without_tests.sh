#!/usr/bin/env bash
# A build of the program alone configures without GoogleTest, Google Benchmark or libwmf.
# Usage: configure_without_tests.sh SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$1" -B "$work" -G Ninja -DPLOVA_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q '^PLOVA_BUILD_BENCH:BOOL=OFF$' "$work/CMakeCache.txt" || { echo "benchmarks still on"; exit 1; }
! grep -qE 'libwmf|wmf2svg' "$work/CMakeCache.txt" "$work/build.ninja" || { echo "the build names libwmf"; exit 1; }
echo ok
