#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, builds the game for the browser and plays it in headless Chromium, then gives
# each fuzz target a short run (scripts/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web

# The window tests draw with Mesa's software GL; without a display they get a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done
  Xvfb ":${display}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display}" ] && break
    sleep 0.1
  done
  export DISPLAY=":${display}"
fi

cmake --preset debug >/dev/null
cmake --build --preset debug
if ! ctest --preset debug; then
  # The end of the log is what a short look at it shows: each failed test again, with the lines
  # of its failures, and whether it passes when run alone.
  ctest --preset debug --rerun-failed --output-on-failure -j 1 >build/debug/rerun.log 2>&1 &&
    echo "The failed tests passed when run again alone." || true
  grep -E -B2 -A10 "Failure|FAILED  \]|ERROR: AddressSanitizer|runtime error" build/debug/rerun.log | tail -n 80
  exit 1
fi
# The game-service server against a PostgreSQL cluster of its own (ctest ran it on SQLite).
scripts/test-server-postgres.sh

# The game program at both orientations: the init panel of level 1, and a running match after one
# drag from the human player's node to its neighbour (the window tests check what the drag does).
shots=$(mktemp -d)
cat >"$shots/drag.json" <<'JSON'
{"events": [{"frame": 20, "press": {"node": 1}}, {"frame": 22, "move": {"node": 0}},
            {"frame": 24, "release": {"node": 0}}]}
JSON
for size in 1280x720 720x1280; do
  build/debug/bin/tarvelle --window "$size" --seed 1 --data-dir "$shots/init-$size" \
    --screenshot "$shots/init-$size.png" --frames 30
  build/debug/bin/tarvelle --window "$size" --seed 1 --data-dir "$shots/match-$size" \
    --input "$shots/drag.json" --screenshot "$shots/match-$size.png" --frames 240
  test -s "$shots/init-$size.png"
  test -s "$shots/match-$size.png"
done
rm -rf "$shots"

# The browser build: the level files it writes are the desktop build's, byte for byte, and its page
# plays in headless Chromium at a phone's size with touch and at 1280x720 (screenshots in
# build/web/shots), and a replay recorded in either build verifies in the other.
scripts/web.sh --no-serve
node tests/web/level-files-test.mjs --desktop-sim build/debug/bin/tarvelle-sim --web-sim build/web/bin/tarvelle-sim.js
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/browser-test.mjs
node tests/web/replay-test.mjs --desktop-sim build/debug/bin/tarvelle-sim --web-sim build/web/bin/tarvelle-sim.js
# Online: the page served by the game-service server, two devices sharing one account.
node tests/web/online-test.mjs --server build/debug/bin/tarvelle-server

# The release build carries the benchmarks: they must keep building.
cmake --preset release >/dev/null
cmake --build --preset release

# Every fuzz target gets a short run on its corpus, all of them at once.
scripts/fuzz.sh "${TARVELLE_FUZZ_SECONDS:-25}"
echo "All tests passed."
