#!/usr/bin/env bash
# Builds everything (Release) and starts the newest runnable program: vorun,
# the framework on the demo data through the Glide driver, in a window (the
# demo house turning behind the console; the key left of 1 shows and hides
# the console, where commands can be typed). Extra arguments go to vorun.
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/vorun --driver gtglide --scene 'Game\Worlds\Dogfights\df_1.ekf' --spin 12 "$@"
