#!/usr/bin/env bash
# The game-service server under simulated players: requests per second and p50/p99 latency at
# 100 and 1,000 players, on SQLite (one instance) and on PostgreSQL (one and two instances), each
# RUNS times; then the leaderboard's queries on a million accounts, SQLite and PostgreSQL.
# Everything runs on this machine's loopback; the PostgreSQL cluster is started and removed here.
#   bench/server-load.sh [SECONDS_PER_RUN] [RUNS]     (default 10 s, 3 runs)
# Needs the release build: cmake --preset release && cmake --build --preset release
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${2:-3}
bin=build/release/bin
for tool in tarvelle-server tarvelle-server-load server_leaderboard_bench; do
  [ -x "$bin/$tool" ] || { echo "Build the release preset first ($bin/$tool is missing)." >&2; exit 1; }
done
ulimit -n 65536 2>/dev/null || true

work=$(mktemp -d /tmp/tarvelle-server-bench.XXXXXX)
# The postgres user must reach the cluster's folder, so it is not inside $work (root's alone).
cluster=$(mktemp -d /tmp/tarvelle-bench-postgres.XXXXXX)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  scripts/postgres-cluster.sh stop "$cluster"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
base=$(scripts/postgres-cluster.sh start "$cluster")

# Starts a server on a free port with the given database; prints its port.
start_server() {
  local db=$1 name=$2
  "$bin/tarvelle-server" --port 0 --db "$db" --data-dir "$work/$name" --rate-limit 0 >"$work/$name.log" 2>&1 &
  servers+=("$!")
  for _ in $(seq 100); do
    port=$(sed -n 's/^Listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/$name.log" 2>/dev/null)
    [ -n "$port" ] && { echo "$port"; return; }
    sleep 0.1
  done
  echo "The server did not start:" >&2; cat "$work/$name.log" >&2; exit 1
}
stop_servers() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  servers=()
}

run=0
results="$work/results.jsonl"
for players in 100 1000; do
  for setup in sqlite postgres-1 postgres-2; do
    for r in $(seq "$runs"); do
      run=$((run + 1))
      targets=()
      case "$setup" in
        sqlite) targets+=(--server "127.0.0.1:$(start_server "sqlite:$work/run$run.sqlite3" "s$run")") ;;
        postgres-*)
          db="tarvelle_bench_$run"
          psql -q -d "$base" -c "CREATE DATABASE $db" >/dev/null
          url="${base%/*}/$db"
          for i in $(seq "${setup#postgres-}"); do
            targets+=(--server "127.0.0.1:$(start_server "$url" "p$run-$i")")
          done ;;
      esac
      line=$("$bin/tarvelle-server-load" "${targets[@]}" --players "$players" --seconds "$seconds") || true
      echo "{\"setup\": \"$setup\", \"run\": $r, \"result\": $line}" | tee -a "$results"
      stop_servers
    done
  done
done

echo "Summary (min / median / max over $runs runs):"
python3 - "$results" <<'PY'
import json, sys, statistics
rows = [json.loads(l) for l in open(sys.argv[1])]
groups = {}
for r in rows:
    groups.setdefault((r["result"]["players"], r["setup"]), []).append(r["result"])
for (players, setup), rs in sorted(groups.items()):
    def stat(key):
        v = sorted(x[key] for x in rs)
        return f"{v[0]:.1f} / {statistics.median(v):.1f} / {v[-1]:.1f}"
    bad = sum(x["errors"] + x["conflicts"] + x["lostWrites"] for x in rs)
    print(f"{players:5d} players  {setup:11s} req/s {stat('requestsPerSecond'):28s} p50 ms {stat('p50Ms'):20s} p99 ms {stat('p99Ms'):22s} errors+conflicts+lost {bad}")
PY

psql -q -d "$base" -c "CREATE DATABASE tarvelle_leaderboard" >/dev/null
TARVELLE_BENCH_POSTGRES_URL="${base%/*}/tarvelle_leaderboard" "$bin/server_leaderboard_bench" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
