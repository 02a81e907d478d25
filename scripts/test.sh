#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, then gives each fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug

# The release build carries the benchmarks: they must keep building.
cmake --preset release >/dev/null
cmake --build --preset release

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
fuzz_seconds="${TARVELLE_FUZZ_SECONDS:-30}"
for target in build/fuzz/bin/*_fuzz; do
  name=$(basename "$target")
  corpus="fuzz/corpus/${name%_fuzz}"
  scratch=$(mktemp -d)
  echo "Fuzzing $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$scratch" "$corpus" 2>&1 | tail -n 12
  rm -rf "$scratch"
done
echo "All tests passed."
