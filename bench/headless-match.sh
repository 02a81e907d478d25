#!/usr/bin/env bash
# A headless Big match from start-up to its end: a generated Big Free level for six players, the
# human side played by the Hard bot, run RUNS times as separate `tarvelle-sim run` processes.
# Prints, as min / median / max, the game seconds simulated per CPU second (start-up included)
# and the peak resident memory.
#   bench/headless-match.sh [RUNS] [LEVEL_SEED]     (default 5 runs, level seed 5)
# Needs the release build: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
level_seed=${2:-5}
sim=build/release/bin/tarvelle-sim
[ -x "$sim" ] || { echo "Build the release preset first ($sim is missing)." >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (scripts/setup.sh installs it)." >&2; exit 1; }

work=$(mktemp -d /tmp/tarvelle-headless-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A generated level is numbered 0; as level 51 it is a generated level the game opens.
"$sim" generate --size Big --layout Free --players 6 --difficulty Hard --seed "$level_seed" |
  sed 's/^{"Id":0,/{"Id":51,/' >"$work/level.json"
cat >"$work/scenario.json" <<'JSON'
{"level": "level.json", "seed": 1, "humanBot": "Hard", "until": {"end": true, "maxGameSeconds": 3600}}
JSON

rates=()
peaks=()
# The CPU time comes from the shell's own timer (milliseconds: a run takes some 50 ms, which GNU
# time's hundredths would round by up to a fifth); the peak resident size from GNU time, in a
# second run of the same match.
TIMEFORMAT='%3U %3S'
for run in $(seq "$runs"); do
  rm -rf "$work/data"
  cpu=$( { time "$sim" run "$work/scenario.json" --data-dir "$work/data" >"$work/report.json" 2>"$work/errors.txt"; } 2>&1 )
  read -r user system <<<"$cpu"
  rm -rf "$work/data"
  /usr/bin/time -f '%M' -o "$work/time.txt" "$sim" run "$work/scenario.json" --data-dir "$work/data" >/dev/null
  read -r peak <"$work/time.txt"
  game=$(grep -o '"gameSeconds":[0-9.]*' "$work/report.json" | head -1 | cut -d: -f2)
  end=$(grep -o '"endReason":"[A-Za-z]*"' "$work/report.json" | head -1 | cut -d'"' -f4)
  rate=$(awk -v g="$game" -v u="$user" -v s="$system" 'BEGIN { c = u + s; if (c < 0.001) c = 0.001; printf "%.0f", g / c }')
  echo "run $run: $end after $game game s, CPU $user + $system s, $rate game s per CPU s, peak $peak KB"
  rates+=("$rate")
  peaks+=("$peak")
done

summary() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s / %s / %s", v[1], m, v[NR] }'
}
echo "game seconds per CPU second (min / median / max): $(summary "${rates[@]}")"
echo "peak resident KB (min / median / max): $(summary "${peaks[@]}")"
