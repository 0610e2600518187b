#!/usr/bin/env bash
# Builds the state, MIDI and pane tests with clang's ThreadSanitizer and runs them headless: the
# host calls state functions from its own threads while the message thread edits the same state,
# and the pane's response probe measures on a thread of its own.
# Usage: tools/tsan/run.sh [gtest filter, default: all]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-tsan"
filter=${1:-*}

"$root/scripts/deps.sh" sanitizers

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_SANITIZE=thread \
    -DBRISKO_BUILD_PLUGIN=OFF -DBRISKO_BUILD_BENCH=OFF >/dev/null
# Set BRISKO_BUILD_LOCK to a lock file to share the machine with other builds.
${BRISKO_BUILD_LOCK:+flock "$BRISKO_BUILD_LOCK"} cmake --build "$build" --target state_tests midi_tests pane_tests -j"$(nproc)" >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tools/tsan/suppressions.txt"
for t in state midi pane; do
  echo "== ${t}_tests under ThreadSanitizer"
  xvfb-run -a "$build/tests/$t/${t}_tests" --gtest_brief=1 --gtest_filter="$filter"
done
