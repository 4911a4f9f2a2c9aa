#!/bin/bash
# Builds the wave and AVI reader fuzz targets with clang in a folder of its
# own and runs each for a bounded time (seconds, default 60). Findings are
# written to <build>/fuzz-findings; keep each as a regression fixture in
# tests/voengine/sound/fuzz/ (wave files) or tests/platform/movie/fuzz/
# (movies).
#   tools/fuzz/run_media.sh [seconds]
set -e
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=${1:-60}

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target wav_fuzz avi_fuzz soundgen moviegen -j3

# Seeds: the regression fixtures, generated samples and small movies.
mkdir -p "$BUILD/fuzz-findings" "$BUILD/fuzz-wav" "$BUILD/fuzz-avi"
cp "$SRC"/tests/voengine/sound/fuzz/* "$BUILD/fuzz-wav"/ 2>/dev/null || true
cp "$SRC"/tests/platform/movie/fuzz/* "$BUILD/fuzz-avi"/ 2>/dev/null || true
if [ ! -d "$BUILD/fuzz-sounds" ]; then
  "$BUILD/bin/soundgen" "$BUILD/fuzz-sounds"
fi
find "$BUILD/fuzz-sounds" -name "*.wav" -size -16k -exec cp {} "$BUILD/fuzz-wav"/ \;
python3 "$SRC/tools/fuzz/media_seeds.py" "$BUILD/fuzz-avi"

cd "$BUILD"
"$BUILD/bin/wav_fuzz" "$BUILD/fuzz-wav" -max_total_time="$TIME" -max_len=65536 -timeout=20 \
  -artifact_prefix="$BUILD/fuzz-findings/wav-"
"$BUILD/bin/avi_fuzz" "$BUILD/fuzz-avi" -max_total_time="$TIME" -max_len=65536 -timeout=20 \
  -artifact_prefix="$BUILD/fuzz-findings/avi-"
