#!/usr/bin/env bash
# Builds the threaded code under ThreadSanitizer (in build-tsan/) and runs
# what exercises its threads: the rasterizer's tiles and their agreement
# with one thread, the Glide and Direct3D stand-ins and the drivers drawing
# on several threads, the sound mixer's thread, the CD audio stand-in, the
# datagram server and client threads through the lossy relay, and a short
# headless run of the game program drawing on four threads with its sound
# mixed on a thread of its own.
#
# The first data race stops the program it happens in (halt_on_error) and
# fails the run; the reports are printed at the end. tools/tsan.supp only
# holds races inside system libraries, each with its reason; a race in our
# own code is mended, not listed there.
#
# It is a second full build of the engine beside build-test/, so it is not
# part of tools/test.sh. Usage: tools/tsan.sh [--jobs N] [--no-game] [--help]
set -eu
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: tools/tsan.sh [--jobs N] [--no-game] [--help]
Builds the threaded code and its tests with ThreadSanitizer in build-tsan/
and runs the tests that start threads, then a short game run on four
drawing threads. Ends with the build and run times.
  --jobs N   build and test with N jobs (default: the number of cores)
  --no-game  leave out the game program (its build is most of the time)
  --help     this text
EOF
}

jobs=$(nproc)
game=1
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --jobs|-j)
      [ $# -ge 2 ] || { echo "tsan.sh: $1 needs a number of jobs" >&2; exit 2; }
      jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    --no-game) game=0; shift ;;
    *) echo "tsan.sh: unknown option '$1' (tools/tsan.sh --help lists them)" >&2; exit 2 ;;
  esac
done
case "$jobs" in
  ''|*[!0-9]*|0) echo "tsan.sh: --jobs wants a positive number, not '$jobs'" >&2; exit 2 ;;
esac

tools/deps.sh test
build=build-tsan

load() { [ -r /proc/loadavg ] && cut -d' ' -f1 /proc/loadavg || echo unknown; }
startload=$(load)
start=$(date +%s)
tools/sanitized_configure.sh "$build" thread

# The test programs of the threaded code (each brings the drivers and data
# its tests load), and the game program with what it runs on.
targets=(platform_raster_tests platform_glide_tests platform_d3d_tests platform_audio_tests
         platform_cdaudio_tests platform_net_tests voengine_net_tests voengine_sound_tests voengine_core_tests
         gthal_tests gtglide_tests drivers_cross_tests)
if [ "$game" = 1 ]; then
  targets+=(game gthal gtglide vo_game_data vo_game_types vo_modes window_tests)
fi
# Their "_suites" targets list their tests with CTest.
suites_targets=()
for t in "${targets[@]}"; do
  case "$t" in *_tests) suites_targets+=("${t}_suites") ;; *) suites_targets+=("$t") ;; esac
done
cmake --build "$build" -j "$jobs" --target "${suites_targets[@]}"
built=$(date +%s)

# Reports go to files: a test that starts the game program and ends it
# with a signal does not see the program's exit status, but the file stays.
reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp:log_path=$reports/race"
# The suites that start threads: drawing in tiles, the mixer's and the CD
# player's threads, the datagram threads (UDP and IPX, through the lossy
# relay), and the drivers drawing on several threads.
# Names as CTest lists them: a parameterised suite has its instantiation's
# name before it ("All/"), a typed one its type's after it ("/Udp").
suites='^([A-Za-z0-9]+/)?(PlatformRaster(Tiles|Coverage|Agreement|Lit)|PlatformGlide(Threads|Draw|Boards)'
suites+='|PlatformD3d(Threads|Settings)|Audio(Mixer|Thread)|PlCdAudio|CdMixer|UdpSocket|IpxSocket'
suites+='|Net(Join|Server)Test|(Udp|Ipx)Client[A-Za-z]*|NetDiscoveryByName|VoLossyGame|VoFrameworkSound'
suites+='|NfSoundDevice[A-Za-z]*|CrossThreads|GtglideScreenTest)(/[A-Za-z0-9]+)?$'
# The game in an X window (Xvfb), its sound through SDL: one flight.
if [ "$game" = 1 ]; then
  suites+='|^Drivers/WindowRun\.TheCampaignsFirstMissionShowsTheCockpitDisplay/gtglide$'
fi
set +e
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 900 -R "$suites")
status=$?
set -e

# The game itself, in a data root of its own (the pilot it makes is
# written there): the intro skipped, a new pilot made and logged in, into
# the campaign's first mission and a few seconds of flight with the
# console sliding over it, drawn by the Glide driver in tiles on four
# threads while the sound is mixed on the mixer's thread.
if [ "$game" = 1 ] && [ "$status" = 0 ]; then
  root=$(mktemp -d "${TMPDIR:-/tmp}/tsan-game.XXXXXX")
  trap 'rm -rf "$root"' EXIT
  data="$PWD/$build/data"
  mkdir -p "$root/game/types" "$root/game/modes"
  for name in demo.kp frontend.kp Packlist.ini english.loc Graphics video game/layout; do
    ln -s "$data/$name" "$root/$name"
  done
  cp "$data/game/types/AirCraft.type" "$root/game/types/"
  cp "$data/game/modes/Solo.mode" "$root/game/modes/"
  # With a pointer sensitivity of 1000 a movement d moves the pointer d^2
  # pixels: each "move" list below lands on a button of the pilot dialog.
  home='move -100 -100; '
  input='wait 100; press Space; wait 100; press Space; wait 300; '
  input+="$home"'move 17 0; move 5 0; move 2 0; move 0 14; move 0 2; click 0; wait 40; '
  input+="$home"'move 17 0; move 5 0; move 2 0; move 0 17; move 0 5; move 0 2; move 0 1; move 0 1; click 0; '
  input+='wait 40; text Ace; wait 40; '
  input+="$home"'move 16 0; move 3 0; move 2 0; move 1 0; move 0 18; move 0 5; move 0 1; move 0 1; move 0 1; '
  input+='wait 40; click 0; wait 200; '
  input+="$home"'move 17 0; move 5 0; move 2 0; move 0 19; move 0 4; move 0 1; click 0; wait 200; '
  input+='press M; wait 300; press Enter; wait 300; press Enter; wait 1200; press Grave; wait 200; press Grave; '
  input+='wait 400'
  echo "Game run on four drawing threads:"
  set +e
  "$build/bin/game" --data "$root" --headless --driver gtglide --step 20 --frames 230 --threads 4 \
    --input "$input" "set mouse_sensitivity 1000"
  game_status=$?
  set -e
  if [ "$game_status" != 0 ]; then
    echo "tsan.sh: the game run ended with status $game_status" >&2
    status=$game_status
  else
    echo "Game run: no data race"
  fi
fi
done_at=$(date +%s)

if compgen -G "$reports/race.*" >/dev/null; then
  echo "tsan.sh: ThreadSanitizer reported (the reports are in $reports):" >&2
  cat "$reports"/race.* >&2
  [ "$status" != 0 ] || status=1
fi

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo
echo "Build: $(minutes $((built - start))), tests: $(minutes $((done_at - built))) on $jobs jobs" \
  "(load average $startload at the start, $(load) at the end)"
exit "$status"
