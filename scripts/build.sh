#!/usr/bin/env bash
# Configures and builds tarvisk into build/ (or $TARVISK_BUILD_DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVISK_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DPython3_EXECUTABLE=/usr/bin/python3 "$@"
cmake --build "$build"
