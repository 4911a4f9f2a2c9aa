#!/bin/bash
# Builds the fuzz targets with clang in a folder of their own and runs each
# for a bounded time, every one in an empty folder of its own. A target's
# corpus starts from the fixtures kept next to the tests of its reader (and
# any seeds made for it below); what it finds is written to
# <build>/fuzz-findings/<target>, to be kept as a regression fixture in
# that same folder.
#   tools/fuzz/run.sh [seconds] [target...]     (all targets without one)
#   tools/fuzz/run.sh -h
# VO_FUZZ_BUILD names the build folder (default: build-fuzz in the tree).
set -e -o pipefail

# One row per target: name, longest input, fixture folder (seeds the corpus
# and keeps the findings), seed step (a seed_* function below, or -).
TABLE='
scene_fuzz          65536  tests/ek/scenefile/fuzz          seed_scene
package_fuzz        65536  tests/kivpack/fuzz               seed_readers
profile_fuzz        65536  tests/platform/fuzz/profile      seed_readers
anim_fuzz           65536  tests/ek/scene/fuzz/anim         seed_readers
chunkstream_fuzz    65536  tests/ek/scene/fuzz/chunk        seed_readers
tga_fuzz            65536  tests/ek/render/fuzz/tga         seed_readers
pict_fuzz           65536  tests/ek/render/fuzz/pict        seed_readers
gti_fuzz            65536  tests/ek/render/fuzz/gti         seed_readers
font_fuzz           65536  tests/ek/render/fuzz/font        seed_readers
module_image_fuzz   32768  tests/platform/fuzz/module_image seed_modules
avi_fuzz            65536  tests/platform/movie/fuzz        seed_movies
wav_fuzz            65536  tests/voengine/core/sound/fuzz  seed_sounds
script_fuzz          8192  tests/voengine/mission/fuzz      -
level_fuzz           8192  tests/voengine/mission/levelfuzz  seed_levels
event_fuzz           4096  tests/voengine/core/fuzz/event   -
object_event_fuzz     512  tests/voengine/objects/fuzz      -
weapon_event_fuzz     512  tests/voengine/objects/weapons/fuzz -
projectiles_event_fuzz 512 tests/types/projectiles/fuzz    -
ai_event_fuzz         512  tests/voengine/objects/ai/fuzz   -
pickup_event_fuzz     512  tests/voengine/objects/pickups/fuzz -
pickup_type_event_fuzz 512 tests/types/pickups/fuzz         -
placed_scenery_fuzz  1024  tests/voengine/objects/scenery/fuzz -
chunk_fuzz           4096  tests/voengine/core/fuzz/chunk   -
console_fuzz         4096  tests/voengine/core/fuzz/console -
config_fuzz          4096  tests/voengine/core/fuzz/config  -
zone_fuzz            4096  tests/voengine/core/fuzz/zone    seed_language
datagram_fuzz        8192  tests/voengine/net/fuzz          seed_datagrams
layout_fuzz          4096  tests/voengine/gui/fuzz          -
screen_names_fuzz     512  tests/voengine/gui/screens/fuzz  -
cdwav_fuzz           4096  tests/platform/cdaudio/fuzz      -
input_script_fuzz    4096  tests/platform/input/fuzz        -
path_fuzz            4096  tests/voengine/mission/fuzz_path -
mission_event_fuzz    512  tests/voengine/mission/fuzz_events -
effect_event_fuzz     512  tests/types/vofx/fuzz            -
bindings_fuzz        4096  tests/game/app/fuzz              -
mode_event_fuzz       512  tests/modes/fuzz                 -
briefing_fuzz        8192  tests/game/app/campaign/fuzz     -
roster_fuzz          4096  tests/game/app/pilots/fuzz       -
user_level_fuzz      8192  tests/game/editors/house/fuzz_level -
object_file_fuzz     4096  tests/game/editors/house/fuzz_object -
picker_fuzz          2048  tests/game/editors/house/fuzz_picker -
house_world_fuzz     8192  tests/game/editors/house/fuzz_world -
level_summary_fuzz   8192  tests/game/editors/house/fuzz_summary -
interactive_scenery_fuzz 2048 tests/game/editors/house/fuzz_interactive -
sticker_fuzz        65536  tests/game/editors/paint/fuzz    -
paint_object_fuzz    4096  tests/game/editors/paint/fuzz_objects -
'

declare -A MAXLEN FIXTURES SEEDSTEP
ALL=()
while read -r name len dir step; do
  [ -n "$name" ] || continue
  ALL+=("$name")
  MAXLEN[$name]=$len
  FIXTURES[$name]=$dir
  SEEDSTEP[$name]=$step
done <<< "$TABLE"

usage() {
  echo "usage: tools/fuzz/run.sh [seconds] [target...]"
  echo "Builds the fuzz targets and runs each for the given seconds (default 60);"
  echo "all targets when none is named. Findings go to <build>/fuzz-findings/<target>."
  echo "targets (the _fuzz may be left out):"
  for t in "${ALL[@]}"; do
    printf '  %-18s max_len %-6s fixtures %s\n' "$t" "${MAXLEN[$t]}" "${FIXTURES[$t]}"
  done
}

TIME=60
TARGETS=()
for arg in "$@"; do
  case $arg in
    -h|--help) usage; exit 0 ;;
  esac
done
if [ $# -gt 0 ] && [[ "$1" =~ ^[-+]?[0-9] ]]; then
  # libFuzzer takes 0 as "no limit": every run here must end.
  if ! [[ "$1" =~ ^[1-9][0-9]{0,6}$ ]]; then
    echo "run.sh: not a number of seconds (1 or more): $1" >&2
    exit 2
  fi
  TIME=$1
  shift
fi
for arg in "$@"; do
  if [[ "$arg" == -* ]]; then
    echo "run.sh: unknown option: $arg (tools/fuzz/run.sh --help lists the usage)" >&2
    exit 2
  fi
  t=${arg%_fuzz}_fuzz
  if [ -z "${MAXLEN[$t]}" ]; then
    echo "run.sh: no such target: $arg (tools/fuzz/run.sh --help lists them)" >&2
    exit 2
  fi
  case " ${TARGETS[*]} " in *" $t "*) ;; *) TARGETS+=("$t") ;; esac
done
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL[@]}")

SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${VO_FUZZ_BUILD:-$SRC/build-fuzz}
SEEDS="$BUILD/fuzz-seeds"

# Seed steps: each fills the corpus folder $1 for target $2.
seed_scene() {
  python3 "$SRC/tools/fuzz/seeds.py" "$1/seed.ekf" "$1/seed.l3d"
  if [ ! -d "$BUILD/fuzz-stage" ]; then
    "$BUILD/bin/housegen" "$BUILD/fuzz-stage"
  fi
  find "$BUILD/fuzz-stage" -name "*.ekf" -size -64k -exec cp {} "$1"/ \;
}
seed_readers() {
  if [ ! -d "$SEEDS/readers" ]; then
    python3 "$SRC/tools/fuzz/reader_seeds.py" "$SEEDS/readers"
  fi
  cp "$SEEDS/readers/$2"/* "$1"/
}
seed_modules() {
  # A plug-in's and a mode's exports, stripped and not.
  mkdir -p "$SEEDS"
  printf 'int nfVersion = 101;\nchar missionName[] = "Seed";\nunsigned char bMultiplayer = 1;\nint zero;\n' \
    > "$SEEDS/module.c"
  clang-14 -shared -fPIC -O1 -o "$1/seed.so" "$SEEDS/module.c"
  clang-14 -shared -fPIC -O1 -s -o "$1/seed_stripped.so" "$SEEDS/module.c"
}
seed_movies() {
  python3 "$SRC/tools/fuzz/media_seeds.py" "$1"
}
seed_sounds() {
  if [ ! -d "$BUILD/fuzz-sounds" ]; then
    "$BUILD/bin/soundgen" "$BUILD/fuzz-sounds"
  fi
  find "$BUILD/fuzz-sounds" -name "*.wav" -size -16k -exec cp {} "$1"/ \;
}
seed_language() {
  cp "$SRC"/content/text/*.loc.txt "$1"/
}
seed_levels() {
  python3 "$SRC/tools/fuzz/level_seeds.py" "$1"
}
seed_datagrams() {
  python3 "$SRC/tools/fuzz/datagram_seeds.py" "$1"
}

# The tools a seed step runs are built with the targets.
BUILDS=("${TARGETS[@]}")
for t in "${TARGETS[@]}"; do
  case ${SEEDSTEP[$t]} in
    seed_scene) BUILDS+=(housegen) ;;
    seed_sounds) BUILDS+=(soundgen) ;;
  esac
done
CC=clang-14 CXX=clang++-14 cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVO_FUZZ=ON \
  -DVO_SANITIZE=ON -DVO_TESTS=OFF -DVO_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$BUILD" --target "${BUILDS[@]}" -j3

rm -rf "$SEEDS"
FOUND=()
for t in "${TARGETS[@]}"; do
  CORPUS="$BUILD/fuzz-corpus/$t"
  FINDINGS="$BUILD/fuzz-findings/$t"
  RUN="$BUILD/fuzz-run/$t"
  rm -rf "$RUN"
  mkdir -p "$CORPUS" "$FINDINGS" "$RUN"
  if [ -d "$SRC/${FIXTURES[$t]}" ]; then
    find "$SRC/${FIXTURES[$t]}" -maxdepth 1 -type f -exec cp {} "$CORPUS"/ \;
  fi
  if [ "${SEEDSTEP[$t]}" != - ]; then
    "${SEEDSTEP[$t]}" "$CORPUS" "$t"
  fi
  echo "== $t for $TIME s"
  if ! (cd "$RUN" && "$BUILD/bin/$t" "$CORPUS" -max_total_time="$TIME" -max_len="${MAXLEN[$t]}" \
        -timeout=20 -rss_limit_mb=2560 -artifact_prefix="$FINDINGS/"); then
    echo "== $t: finding in $FINDINGS"
    FOUND+=("$t")
  fi
done
if [ ${#FOUND[@]} -gt 0 ]; then
  echo "findings: ${FOUND[*]}" >&2
  exit 1
fi
