#!/usr/bin/env bash
# Configures a sanitized Debug tree for tools/test.sh (address and undefined
# behaviour) and tools/tsan.sh (threads), so both make their trees alike.
# Usage: tools/sanitized_configure.sh <build folder> <ON|thread> [cmake options...]
set -eu

usage() {
  cat <<'USAGE'
usage: sanitized_configure.sh <build folder> <ON|thread> [cmake options...]
Configures <build folder> as a Debug build of the whole tree with the
sanitizers on: ON for AddressSanitizer and UndefinedBehaviorSanitizer,
thread for ThreadSanitizer; warnings are errors and the benchmarks are
left out. Ninja is used when the system has it, except in a tree made
earlier with another generator (CMake refuses to switch). Further
arguments go to cmake.
  --help  this text
USAGE
}

case "${1:-}" in
  --help|-h) usage; exit 0 ;;
  -*) echo "sanitized_configure.sh: unknown option '$1' (--help lists them)" >&2; exit 2 ;;
esac
[ $# -ge 2 ] || { echo "sanitized_configure.sh: wants a build folder and ON or thread" >&2; exit 2; }
build=$1
sanitize=$2
shift 2
case "$sanitize" in
  ON|thread) ;;
  *) echo "sanitized_configure.sh: '$sanitize' is no sanitizer set: ON or thread" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

generator=()
if [ -f "$build/CMakeCache.txt" ]; then
  :
elif command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DVO_SANITIZE="$sanitize" -DVO_WERROR=ON \
  -DVO_BENCH=OFF "$@" >/dev/null
