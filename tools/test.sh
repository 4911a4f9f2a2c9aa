#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Usage: tools/test.sh [ctest arguments...]
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVO_SANITIZE=ON -DVO_WERROR=ON -DVO_BENCH=OFF >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd build-test && ctest --output-on-failure -j "$jobs" "$@"
