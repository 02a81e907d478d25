#!/usr/bin/env bash
# The server's tests against a real PostgreSQL cluster that this script starts and removes again:
# every server test runs on it (the SQLite runs are in ctest), two instances on one database
# among them. Needs the debug build (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
tests=build/debug/bin/tarvelle_tests
[ -x "$tests" ] || { echo "Build first: cmake --preset debug && cmake --build --preset debug" >&2; exit 1; }

cluster=$(mktemp -d /tmp/tarvelle-postgres.XXXXXX)
trap 'scripts/postgres-cluster.sh stop "$cluster"' EXIT
trap 'exit 1' INT TERM
url=$(scripts/postgres-cluster.sh start "$cluster")
echo "PostgreSQL for the server tests at $url"
TARVELLE_TEST_POSTGRES_URL="$url" "$tests" --gtest_filter='Backends/Server*/Postgres' --gtest_brief=1
