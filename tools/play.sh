#!/usr/bin/env bash
# Builds everything (Release) and starts the newest runnable program.
# The game program itself does not exist yet: until it does, this starts the
# newest end-to-end demo of the engine, the viewer's tour of the demo house.
# It needs a display; without one, "tools/play.sh --out house.tga" renders a
# picture of the tour's start instead. Other arguments go to ekview
# (build/bin/ekview --help lists them).
set -eu
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/bin/ekview 'Game\Worlds\Dogfights\df_1.ekf' --driver gtglide --tour "$@"
