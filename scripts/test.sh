#!/usr/bin/env bash
# Builds everything (plug-in, tests, benchmarks) and runs the whole test suite headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc 2>/dev/null || echo 2)

"$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$jobs"
cd "$build"
xvfb-run -a ctest --output-on-failure -j"$jobs"

# The state, MIDI and pane tests again under ThreadSanitizer: hosts call state functions from their
# own threads; the pane measures on its own.
"$root/tools/tsan/run.sh"
