#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan/UBSan) and runs each for a bounded time.
# Usage: tools/fuzz/run.sh [seconds per fuzzer, default 300] [fuzzer name ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-300}; shift || true
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKO_BUILD_FUZZ=ON >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*Fuzzer.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
# Only the named fuzzers are built; set BRISKO_BUILD_LOCK to a lock file to share the machine.
${BRISKO_BUILD_LOCK:+flock "$BRISKO_BUILD_LOCK"} cmake --build "$build" --target "${names[@]}" -j2 >/dev/null
for n in "${names[@]}"; do
  corpus="$build/corpus/$n"; mkdir -p "$corpus"
  seeds="$root/tests/fuzz/seeds/$n"
  echo "== $n: ${seconds}s"
  nice -n 19 "$build/tests/fuzz/$n" -max_total_time="$seconds" -print_final_stats=1 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 \
    | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' || true
done
