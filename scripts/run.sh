#!/usr/bin/env bash
# Sets up, builds and starts tarvisk; arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" >/dev/null
exec "${TARVISK_BUILD_DIR:-$here/build}/package/tarvisk" "$@"
