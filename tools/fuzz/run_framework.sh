#!/bin/bash
# Builds the framework's fuzz targets (event records, chunk files, console
# lines, configuration files, language tables) with clang in a folder of
# their own and runs each for a bounded time (seconds each, default 60).
# Findings are written to <build>/fuzz-findings/<target>; keep each as a
# regression fixture in tests/voengine/core/fuzz/<target>/.
#   tools/fuzz/run_framework.sh [seconds] [target...]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}
shift || true
TARGETS=${*:-event chunk console config zone}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
for t in $TARGETS; do
  cmake --build "$BUILD" --target "${t}_fuzz" -j3
done

for t in $TARGETS; do
  CORPUS="$BUILD/fuzz-corpus/$t"
  FINDINGS="$BUILD/fuzz-findings/$t"
  mkdir -p "$CORPUS" "$FINDINGS"
  # Seeds: the regression fixtures and the seed files kept with them.
  cp "$SRC"/tests/voengine/core/fuzz/"$t"/* "$CORPUS"/ 2>/dev/null || true
  case $t in
    zone) cp "$SRC"/content/text/*.loc.txt "$CORPUS"/ ;;
  esac
  (cd "$BUILD" && "$BUILD/bin/${t}_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=4096 -timeout=20 \
    -artifact_prefix="$FINDINGS/")
done
