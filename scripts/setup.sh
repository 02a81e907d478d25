#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with --web also
# those of the browser build and its tests (emscripten, Chromium, node). Not root: prints the
# exact install line and stops.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libbox2d-dev
  libcpp-httplib-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libglx-mesa0 libgl1-mesa-dri libopenal-dev libstb-dev fonts-dejavu-core
  xvfb xauth time
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev postgresql postgresql-client
)
if [ "${1:-}" = "--web" ]; then
  # emcc's optimiser needs Debian's acorn module; playwright-core (from npm) drives Debian's Chromium.
  packages+=(emscripten binaryen node-acorn chromium)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing. Install them, then run this command again:"
  echo "sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
