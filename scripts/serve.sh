#!/usr/bin/env bash
# Builds the browser page and the game-service server and starts the server on this machine with
# SQLite, serving the page at the same address: open it in a browser and play online; the
# desktop game joins with `tarvelle --service http://localhost:PORT`.
#   scripts/serve.sh [PORT]     (default 8080; data in build/server-data)
# Other server options follow the port: scripts/serve.sh 8080 --allow-origin https://...
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
shift $(( $# > 0 ? 1 : 0 ))

scripts/setup.sh --web
scripts/web.sh --no-serve
cmake --preset release >/dev/null
cmake --build --preset release --target tarvelle-server ${TARVELLE_JOBS:+-j "$TARVELLE_JOBS"}
echo "The game and its service: http://localhost:$port/ (Ctrl+C stops)"
exec build/release/bin/tarvelle-server --port "$port" --site build/web/site --data-dir build/server-data "$@"
