#!/bin/bash
# Builds the frame's fuzz targets (WAV headers of CD tracks, window layout
# files) with clang in a folder of their own and runs each for a bounded
# time (seconds each, default 60). Findings are written to
# <build>/fuzz-findings/<target>; keep each as a regression fixture in
# tests/platform/cdaudio/fuzz (cdwav) or tests/voengine/gui/fuzz (layout).
#   tools/fuzz/run_frame.sh [seconds] [target...]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}
shift || true
TARGETS=${*:-cdwav layout}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
for t in $TARGETS; do
  cmake --build "$BUILD" --target "${t}_fuzz" -j3
done

for t in $TARGETS; do
  CORPUS="$BUILD/fuzz-corpus/$t"
  FINDINGS="$BUILD/fuzz-findings/$t"
  mkdir -p "$CORPUS" "$FINDINGS"
  case $t in
    cdwav) cp "$SRC"/tests/platform/cdaudio/fuzz/* "$CORPUS"/ 2>/dev/null || true ;;
    layout) cp "$SRC"/tests/voengine/gui/fuzz/* "$CORPUS"/ 2>/dev/null || true ;;
  esac
  (cd "$BUILD" && "$BUILD/bin/${t}_fuzz" "$CORPUS" -max_total_time="$TIME" -max_len=4096 -timeout=20 \
    -artifact_prefix="$FINDINGS/")
done
