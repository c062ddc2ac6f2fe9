#!/bin/bash
# Takes docs/first-start.png: the program's first start as a new user sees
# it, on a plain desktop (an X server of its own with the openbox window
# manager, no desktop environment, no xdg-open, no terminal program), with
# a fresh home and preset folder.
# Needs: xvfb, openbox, imagemagick, xdotool (Debian packages of those names).
# Usage: scripts/first-start-screenshot.sh [BUILD_DIR] [OUTPUT]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
output="${2:-$here/docs/first-start.png}"
program="$build/package/tarvisk"
[ -x "$program" ] || { echo "no program at $program: build first" >&2; exit 1; }
for tool in Xvfb openbox import xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt install xvfb openbox imagemagick xdotool)" >&2; exit 1; }
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
    # The program first, the X server last.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display number that is free.
display=77
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 800x800x24 -nolisten tcp &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$scratch/home" "$scratch/config"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset TARVISK_PRESET TARVISK_PRESET_PATH QT_QPA_PLATFORM
# The desktop's own theme would differ from machine to machine.
export QT_QPA_PLATFORMTHEME=""

openbox &
pids+=($!)
sleep 1

"$program" "$scratch/presets" &
pids+=($!)
window="$(xdotool search --sync --onlyvisible --name '^tarvisk' | head -n 1)"
# Settled: the window drawn with its preset and icons.
sleep 2
xdotool windowmove "$window" 40 60
sleep 1
# The window with its frame (title bar above it) and a margin of desktop.
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 70))+$((X - 20))+$((Y - 45))" +repage "$scratch/shot.png"
# The bare X root is black: a quiet grey desktop instead.
convert "$scratch/shot.png" -fill '#5f6b78' -draw 'color 0,0 floodfill' "$output"
echo "wrote $output"
