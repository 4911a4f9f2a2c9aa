#!/bin/bash
# Builds the module file reader's fuzz target with clang in a folder of its
# own and runs it for a bounded time (seconds, default 60). The seeds are
# small modules compiled here; findings are written to
# <build>/fuzz-findings/module_image; keep each as a regression fixture in
# tests/platform/fuzz/module_image/.
#   tools/fuzz/run_module.sh [seconds]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target module_image_fuzz -j3

CORPUS="$BUILD/fuzz-corpus/module_image"
FINDINGS="$BUILD/fuzz-findings/module_image"
mkdir -p "$CORPUS" "$FINDINGS"
cp "$SRC"/tests/platform/fuzz/module_image/* "$CORPUS"/ 2>/dev/null || true
# Seeds: a plug-in's and a mode's exports, stripped and not.
printf 'int nfVersion = 101;\nchar missionName[] = "Seed";\nunsigned char bMultiplayer = 1;\nint zero;\n' \
  > "$BUILD/fuzz-seed.c"
clang-14 -shared -fPIC -O1 -o "$CORPUS/seed.so" "$BUILD/fuzz-seed.c"
clang-14 -shared -fPIC -O1 -s -o "$CORPUS/seed_stripped.so" "$BUILD/fuzz-seed.c"

cd "$BUILD"
"$BUILD/bin/module_image_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=32768 -timeout=20 \
  -artifact_prefix="$FINDINGS/"
