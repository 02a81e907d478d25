#!/usr/bin/env bash
# Sets up what is missing, builds the release programs and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/tarvelle "$@"
