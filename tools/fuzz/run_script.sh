#!/bin/bash
# Builds the mission script front end's fuzz target with clang in a folder
# of its own and runs it for a bounded time (seconds, default 60). Findings
# are written to <build>/script-fuzz-findings; keep each as a regression
# fixture in tests/voengine/mission/fuzz/.
#   tools/fuzz/run_script.sh [seconds]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target script_fuzz -j3

# Seeds: the regression fixtures, which include scripts of every construct.
CORPUS="$BUILD/script-fuzz-corpus"
mkdir -p "$CORPUS" "$BUILD/script-fuzz-findings"
cp "$SRC"/tests/voengine/mission/fuzz/* "$CORPUS"/

cd "$BUILD"
"$BUILD/bin/script_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=8192 -timeout=10 \
  -artifact_prefix="$BUILD/script-fuzz-findings/"
