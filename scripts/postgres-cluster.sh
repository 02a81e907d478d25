#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmarks, from Debian's postgresql
# package: initdb and pg_ctl run as the unprivileged postgres user (initdb refuses root) on a free
# port, with everything in one folder.
#   scripts/postgres-cluster.sh start DIR   starts it and prints its address (database "postgres")
#   scripts/postgres-cluster.sh stop DIR    stops it and removes DIR
set -euo pipefail

action=${1:?start or stop}
dir=${2:?the cluster folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL is not installed: scripts/setup.sh installs it." >&2; exit 1; }

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  port=
  for candidate in $(shuf -i 20000-60000 -n 100); do
    # Nothing answers there (bash's own /dev/tcp, so no network tools are needed).
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
      port=$candidate
      break
    fi
  done
  [ -n "$port" ] || { echo "No free port for PostgreSQL." >&2; exit 1; }
  as_postgres "$bin/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # Commits are flushed as in production (fsync stays on), so the kill tests mean what they say.
  as_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c shared_buffers=256MB" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  echo "$port" >"$dir/port"
  echo "postgresql://postgres@127.0.0.1:$port/postgres"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_postgres "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "start or stop, not $action" >&2
  exit 2
  ;;
esac
