#!/usr/bin/env bash
# Builds the game program and its data (Release, in build/) and starts it:
# the intro, then the main menu with the pilot login.
#
# Until the aircraft plug-in and the single-player mode exist, the modules
# the tests use stand in for them: the demo aircraft types, the house's
# scenery types and a "Solo" mode whose mission is the framework's mission
# base. They are copied into the data root only where no module of that
# name is there.
#
# It needs a display; without one, "tools/play.sh --out menu.tga" renders
# the main menu as a picture instead. Other arguments go to the game
# (build/bin/game --help lists them).
set -eu
cd "$(dirname "$0")/.."

out=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      [ $# -ge 2 ] || { echo "play.sh: --out needs a file name (FILE.tga)" >&2; exit 2; }
      out="$2"; shift 2 ;;
    --out=*) out="${1#--out=}"; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -z "$out" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: no display to open a window on; tools/play.sh --out FILE.tga renders the main menu instead" >&2
  exit 1
fi

tools/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVO_TESTS=ON >/dev/null
cmake --build build -j "$(nproc)" --target game gthal gtglide vo_game_data vo_test_modules

# The stand-ins, each only where the data root has no module of its name.
install_module() {
  local from="build/tests/voengine/types/modules/$1" to="build/data/game/$2"
  mkdir -p "$(dirname "$to")"
  if ! ls "$(dirname "$to")" 2>/dev/null | grep -qix "$(basename "$to")"; then
    cp "$from" "$to"
  fi
}
install_module aircraft.type types/aircraft.type
install_module scenery.type types/scenery.type
install_module solo.mode modes/Solo.mode

if [ -n "$out" ]; then
  case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
  # The intro's two movies skipped with Space, then a second of the menu.
  exec build/bin/game --headless --driver gthal --step 20 --frames 100 --shot "$out" \
    --input "wait 100; press Space; wait 100; press Space" ${args[@]+"${args[@]}"}
fi
exec build/bin/game --driver gtglide ${args[@]+"${args[@]}"}
