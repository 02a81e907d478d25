#!/usr/bin/env bash
# The sanitizer build plays every packaged level and a hundred generated ones with bots through
# `tarvelle-sim balance`, and fails on any sanitizer report or crash. Prints the matches played,
# the minutes it took and the peak memory.
# Usage: scripts/soak.sh [RUNS_PER_PACKAGED_LEVEL]   (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-2}"
jobs=6

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"

sim=build/debug/bin/tarvelle-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

started=$(date +%s)
failed=0
play() {
  local name=$1
  shift
  echo "Playing $name: $*"
  if ! /usr/bin/time -v -o "$work/$name.time" "$sim" balance "$@" --jobs "$jobs" \
      >"$work/$name.out" 2>"$work/$name.err"; then
    echo "$name: tarvelle-sim failed" >&2
    failed=1
  fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$work/$name.err"; then
    echo "$name: sanitizer report" >&2
    failed=1
  fi
  if [ "$failed" -ne 0 ]; then
    tail -n 60 "$work/$name.err" >&2
  fi
}
play packaged --levels 1-50 --runs "$runs" --bot Medium --max-minutes 20
play generated --levels 51-150 --runs 1 --bot Hard --max-minutes 20
finished=$(date +%s)

matches=0
peak_kb=0
for name in packaged generated; do
  kb=$(grep 'Maximum resident set size' "$work/$name.time" | grep -o '[0-9]*$' || echo 0)
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  # The total line: wins, losses and unfinished matches of the bot.
  played=$(awk '$1 == "total" { print $2 + $3 + $4 }' "$work/$name.out")
  echo "$name: $(grep 'total' "$work/$name.out" || echo 'no total line')"
  matches=$((matches + ${played:-0}))
done
echo "Soak: $matches matches in $(((finished - started + 59) / 60)) minutes, peak memory $((peak_kb / 1024)) MiB."
if [ "$failed" -ne 0 ]; then
  echo "Soak FAILED" >&2
  exit 1
fi
echo "Soak passed."
