#!/usr/bin/env bash
# Builds the fuzz targets and runs all of them at once, each for SECONDS (default 300) on its
# corpus, and prints the executions of each. Fails when any target finds a crash.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
jobs=7

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=(build/fuzz/bin/*_fuzz)
if [ "${#targets[@]}" -gt "$jobs" ]; then
  echo "More fuzz targets (${#targets[@]}) than jobs ($jobs): raise the limit with care." >&2
fi

pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="fuzz/corpus/${name%_fuzz}"
  # New inputs go to a scratch folder; the kept corpus changes only by hand.
  mkdir -p "$work/$name/found"
  (cd "$work/$name" && "$OLDPWD/$target" -max_total_time="$seconds" -print_final_stats=1 \
     -artifact_prefix="$work/$name/" found "$OLDPWD/$corpus" >"$work/$name/log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  if wait "${pids[$i]}"; then
    status=passed
  else
    status=FAILED
    failed=1
  fi
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || echo "?")
  echo "$name: $status, $executions executions in ${seconds}s"
  if [ "$status" = FAILED ]; then
    tail -n 40 "$work/$name/log"
    for artifact in "$work/$name"/crash-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
      [ -e "$artifact" ] && cp "$artifact" . && echo "kept $(basename "$artifact")"
    done
  fi
done
exit "$failed"
