#!/usr/bin/env bash
# What a still screen costs: the game window left alone on its init panel, its process's CPU time
# (all its threads, the GL driver's among them) over a stretch that begins once it has been idle
# for 5 s (8 s after the launch, start-up included; TARVELLE_IDLE_SECONDS sets another lead),
# RUNS times; prints each run and min / median / max in percent of one core. Opens the window in a virtual
# display of its own (Xvfb, Mesa's software GL) unless DISPLAY is set.
#   bench/idle-cpu.sh [RUNS] [SECONDS] [-- game options]   (default 5 runs of 10 s)
# TARVELLE_BIN names the program (default build/release/bin/tarvelle).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
seconds=${2:-10}
shift $(( $# >= 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
bin=${TARVELLE_BIN:-build/release/bin/tarvelle}
[ -x "$bin" ] || { echo "Build the release preset first ($bin is missing)." >&2; exit 1; }
idle=${TARVELLE_IDLE_SECONDS:-8}

work=$(mktemp -d /tmp/tarvelle-idle-cpu.XXXXXX)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 120 160); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  sleep 1
fi
export LIBGL_ALWAYS_SOFTWARE=1

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
results=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/data"
  "$bin" --data-dir "$work/data" --seed "$run" "$@" >/dev/null 2>&1 &
  game=$!
  sleep "$idle"
  before=$(cpu_ticks "$game")
  sleep "$seconds"
  after=$(cpu_ticks "$game")
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
  percent=$(awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * d / t / s}')
  echo "run $run: $percent % of a core"
  results+=("$percent")
done
printf '%s\n' "${results[@]}" | sort -g | awk '{v[NR] = $1} END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "idle init panel, %d runs: min / median / max = %.1f / %.1f / %.1f %% of a core\n", NR, v[1], m, v[NR]}'
