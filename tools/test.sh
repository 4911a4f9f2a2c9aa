#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (tools/test.sh --help lists its options). At the end it
# prints how long the build and the tests took and the ten longest tests.
set -eu
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
usage: test.sh [--jobs N] [-R REGEX] [-E REGEX] [-- ctest arguments...]
Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
build-test/ and runs the tests. Ends with how long the build and the tests
took and the ten longest tests.
  --jobs N    build and test with N jobs (default: the number of cores)
  -R REGEX    run only the tests whose names match REGEX
  -E REGEX    leave out the tests whose names match REGEX
  --          what follows goes to ctest as it is
  --help      this text
EOF
}

jobs=$(nproc)
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --jobs|-j|-R|-E)
      [ $# -ge 2 ] || { echo "test.sh: $1 needs a value" >&2; exit 2; }
      case "$1" in
        --jobs|-j) jobs="$2" ;;
        *) ctest_args+=("$1" "$2") ;;
      esac
      shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    --) shift; ctest_args+=("$@"); break ;;
    *) echo "test.sh: unknown option '$1' (tools/test.sh --help lists them; -- passes it to ctest)" >&2
       exit 2 ;;
  esac
done
case "$jobs" in
  ''|*[!0-9]*|0) echo "test.sh: --jobs wants a positive number, not '$jobs'" >&2; exit 2 ;;
esac

tools/deps.sh test
build=build-test

# Other work on the machine stretches both times: the load is printed with
# them.
load() { [ -r /proc/loadavg ] && cut -d' ' -f1 /proc/loadavg || echo unknown; }
startload=$(load)
start=$(date +%s)
tools/sanitized_configure.sh "$build" ON
cmake --build "$build" -j "$jobs"
built=$(date +%s)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
log="$build/Testing/test-run.log"
mkdir -p "$build/Testing"
set +e
(cd "$build" && ctest --output-on-failure -j "$jobs" "${ctest_args[@]}") 2>&1 | tee "$log"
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
