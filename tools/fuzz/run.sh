#!/bin/bash
# Builds the fuzz targets with clang in a folder of their own and runs each
# for a bounded time (seconds, default 60), every one in an empty folder of
# its own. Findings are written to <build>/fuzz-findings/<target>; keep
# each as a regression fixture next to the tests of its reader (see
# FIXTURES below).
#   tools/fuzz/run.sh [seconds] [target...]     (all targets without one)
#   tools/fuzz/run.sh -h
set -e
usage() {
  echo "usage: tools/fuzz/run.sh [seconds] [target...]"
  echo "targets: scene_fuzz package_fuzz profile_fuzz anim_fuzz tga_fuzz pict_fuzz gti_fuzz font_fuzz chunkstream_fuzz"
}
if [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
  usage
  exit 0
fi
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
TIME=60
if [ $# -gt 0 ]; then
  if ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "run.sh: not a number of seconds: $1" >&2
    usage >&2
    exit 2
  fi
  TIME=$1
  shift
fi
ALL="scene_fuzz package_fuzz profile_fuzz anim_fuzz tga_fuzz pict_fuzz gti_fuzz font_fuzz chunkstream_fuzz"
TARGETS=${*:-$ALL}
for t in $TARGETS; do
  case " $ALL " in *" $t "*) ;; *) echo "run.sh: no such target: $t" >&2; usage >&2; exit 2 ;; esac
done

# Where each target's regression fixtures are kept (and seed its corpus).
declare -A FIXTURES=(
  [scene_fuzz]=tests/ek/scenefile/fuzz
  [package_fuzz]=tests/kivpack/fuzz
  [profile_fuzz]=tests/platform/fuzz/profile
  [anim_fuzz]=tests/ek/scene/fuzz/anim
  [chunkstream_fuzz]=tests/ek/scene/fuzz/chunk
  [tga_fuzz]=tests/ek/render/fuzz/tga
  [pict_fuzz]=tests/ek/render/fuzz/pict
  [gti_fuzz]=tests/ek/render/fuzz/gti
  [font_fuzz]=tests/ek/render/fuzz/font
)

CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target $TARGETS housegen -j3

SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS"
python3 "$SRC/tools/fuzz/reader_seeds.py" "$SEEDS"
mkdir -p "$SEEDS/scene_fuzz"
python3 "$SRC/tools/fuzz/seeds.py" "$SEEDS/scene_fuzz/seed.ekf" "$SEEDS/scene_fuzz/seed.l3d"
if [ ! -d "$BUILD/fuzz-stage" ]; then
  "$BUILD/bin/housegen" "$BUILD/fuzz-stage"
fi
find "$BUILD/fuzz-stage" -name "*.ekf" -size -64k -exec cp {} "$SEEDS/scene_fuzz"/ \;

for t in $TARGETS; do
  CORPUS="$BUILD/fuzz-corpus/$t"
  FINDINGS="$BUILD/fuzz-findings/$t"
  RUN="$BUILD/fuzz-run/$t"
  rm -rf "$RUN"
  mkdir -p "$CORPUS" "$FINDINGS" "$RUN"
  cp "$SEEDS/$t"/* "$CORPUS"/ 2>/dev/null || true
  cp "$SRC/${FIXTURES[$t]}"/* "$CORPUS"/ 2>/dev/null || true
  echo "== $t for $TIME s"
  (cd "$RUN" && "$BUILD/bin/$t" "$CORPUS" -max_total_time="$TIME" -max_len=65536 -timeout=20 \
    -rss_limit_mb=2560 -artifact_prefix="$FINDINGS/") || echo "== $t: finding in $FINDINGS"
done
