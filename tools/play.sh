#!/usr/bin/env bash
# Builds everything (Release) and starts the newest runnable program.
# The game program itself does not exist yet: until it does, this starts the
# newest end-to-end demo of the engine.
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
cd build/bin
exec ./ekview 'Game\Worlds\Dogfights\df_1.ekf' --driver gtglide --null start0 --extras --spin 12 "$@"
