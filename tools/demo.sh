#!/usr/bin/env bash
# Builds qmsim and runs the demo scene: a test card mirrored at a few angles.
# The pictures land in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target qmsim
mkdir -p out/demo
./build/qmsim --report out/demo/report.json --snapshots out/demo examples/demo.json 480 360 0 5
echo "Snapshots of the mirror window are in out/demo/:" >&2
ls out/demo/*.png >&2
