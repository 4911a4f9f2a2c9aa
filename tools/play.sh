#!/usr/bin/env bash
# Builds the game program and its data (Release, in build/) and starts it:
# the intro, then the main menu with the pilot login.
#
# The game's own modules come with it: the aircraft plug-in (AirCraft.type),
# the weapon plug-in (Projectiles.type)
# and the two modes (Solo.mode, Zovuravu.mode).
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

tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVO_TESTS=OFF >/dev/null
# The README's pictures (build/shots) come with it.
cmake --build build -j "$(nproc)" --target game gthal gtglide vo_game_data vo_game_types vo_modes readme_shots

if [ -n "$out" ]; then
  case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
  # The intro's two movies skipped with Space, then a second of the menu.
  exec build/bin/game --headless --driver gthal --step 20 --frames 100 --shot "$out" \
    --input "wait 100; press Space; wait 100; press Space" ${args[@]+"${args[@]}"}
fi
exec build/bin/game --driver gtglide ${args[@]+"${args[@]}"}
