#!/bin/bash
# Builds the scene reader's fuzz target with clang in a folder of its own
# and runs it for a bounded time (seconds, default 60). Findings are
# written to <build>/fuzz-findings; keep each as a regression fixture in
# tests/ek/scenefile/fuzz/.
#   tools/fuzz/run.sh [seconds]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target scene_fuzz housegen -j3

# Seeds: the regression fixtures, two small hand-assembled scenes and the
# generated aircraft models.
CORPUS="$BUILD/fuzz-corpus"
mkdir -p "$CORPUS" "$BUILD/fuzz-findings"
cp "$SRC"/tests/ek/scenefile/fuzz/* "$CORPUS"/ 2>/dev/null || true
python3 "$SRC/tools/fuzz/seeds.py" "$CORPUS/seed.ekf" "$CORPUS/seed.l3d"
if [ ! -d "$BUILD/fuzz-stage" ]; then
  "$BUILD/bin/housegen" "$BUILD/fuzz-stage"
fi
find "$BUILD/fuzz-stage" -name "*.ekf" -size -64k -exec cp {} "$CORPUS"/ \;

cd "$BUILD"
"$BUILD/bin/scene_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=65536 -timeout=20 \
  -artifact_prefix="$BUILD/fuzz-findings/"
