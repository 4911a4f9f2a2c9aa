#!/bin/bash
# Builds the datagram fuzz target with clang in a folder of its own and runs
# it for a bounded time (seconds, default 60). Findings are written to
# <build>/fuzz-findings-datagram; keep each as a regression fixture in
# tests/voengine/net/fuzz/.
#   tools/fuzz/run_datagram.sh [seconds]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target datagram_fuzz -j3

CORPUS="$BUILD/fuzz-corpus-datagram"
mkdir -p "$CORPUS" "$BUILD/fuzz-findings-datagram"
cp "$SRC"/tests/voengine/net/fuzz/* "$CORPUS"/ 2>/dev/null || true
python3 "$SRC/tools/fuzz/datagram_seeds.py" "$CORPUS"

cd "$BUILD"
"$BUILD/bin/datagram_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=8192 -timeout=20 \
  -artifact_prefix="$BUILD/fuzz-findings-datagram/"
