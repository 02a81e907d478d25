#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (the page, tarvelle.js, tarvelle.wasm and
# tarvelle.data with the packaged levels and font) and serves it on this machine.
#   scripts/web.sh              build, then serve (prints the address; Ctrl+C stops)
#   scripts/web.sh --no-serve   only build
# TARVELLE_JOBS limits the parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
for argument in "$@"; do
  case "$argument" in
    --no-serve) serve=0 ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "Unknown option: $argument (try --help)" >&2; exit 2 ;;
  esac
done

scripts/setup.sh --web
# emcc's optimiser loads acorn from Debian's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web >/dev/null
cmake --build --preset web ${TARVELLE_JOBS:+-j "$TARVELLE_JOBS"}

site=build/web/site
raw=0
packed=0
for file in "$site"/*; do
  raw=$((raw + $(stat -c %s "$file")))
  packed=$((packed + $(gzip -9 -c "$file" | wc -c)))
done
echo "The page is in $site: $((raw / 1024)) KiB, $((packed / 1024)) KiB compressed with gzip."

if [ "$serve" -eq 1 ]; then
  exec node web/serve.mjs "$site"
fi
