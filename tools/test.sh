#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. Usage: tools/test.sh [ctest arguments...]
# At the end it prints how long the build and the tests took and the ten
# longest tests.
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)
build=build-test

# Ninja when the system has it; a tree configured earlier keeps the
# generator it was made with (CMake refuses to switch).
generator=()
if [ -f "$build/CMakeCache.txt" ]; then
  :
elif command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi

# Other work on the machine stretches both times: the load is printed with
# them.
load() { [ -r /proc/loadavg ] && cut -d' ' -f1 /proc/loadavg || echo unknown; }
startload=$(load)
start=$(date +%s)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DVO_SANITIZE=ON -DVO_WERROR=ON \
  -DVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
built=$(date +%s)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
log="$build/Testing/test-run.log"
mkdir -p "$build/Testing"
set +e
(cd "$build" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
tested=$(date +%s)

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo
echo "Build: $(minutes $((built - start))), tests: $(minutes $((tested - built))) on $jobs cores" \
  "(load average $startload at the start, $(load) at the end)"
echo "The ten longest tests:"
# ctest's lines: "  1/539 Test  #12: Name ......   Passed    3.21 sec"
grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$log" |
  sed -E 's/^.*Test +#[0-9]+: +([^ ]+) .* ([0-9.]+) sec.*$/\2 \1/' |
  sort -rn | head -10 | awk '{ printf "  %8.2f s  %s\n", $1, $2 }'
exit "$status"
