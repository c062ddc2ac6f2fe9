#!/usr/bin/env bash
# Start-up benchmark: the bare Qt window (floor) against tarvisk with the
# sample preset, offscreen and under Xvfb, runs interleaved. Usage:
#   run_startup.sh [RUNS]        (default 40 runs of each program per platform)
# The ratios come last. Run it on an otherwise idle machine. A last offscreen
# run measures tarvisk against a second reference, the floor window with one
# line of text, for what text alone costs; the target is against the floor.
set -euo pipefail
runs=${1:-40}
bench="@TVK_BENCH_DIR@"
timer="$bench/tvk_startup_timer"
floor="$bench/tvk_floor_window"
floor_text="$bench/tvk_floor_text"
program="@TARVISK_PACKAGE_DIR@/tarvisk"

work=$(mktemp -d /tmp/tvk-startup.XXXXXX)
root="$work/presets"
mkdir "$root"
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unset TARVISK_PRESET
# The first start seeds the sample presets; the timer's warm-up runs do it.

echo "== offscreen ($runs runs each)"
offscreen=$(QT_QPA_PLATFORM=offscreen "$timer" --probe plugin --runs "$runs" --floor "$floor" -- "$program" "$root")
echo "$offscreen"

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
display=$(cat "$work/display")
[[ -n $display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
echo
echo "== Xvfb $DISPLAY, watched from outside ($runs runs each)"
damage=$("$timer" --probe damage --runs "$runs" --floor "$floor" -- "$program" "$root")
echo "$damage"
echo
echo "== Xvfb $DISPLAY, plugin probe ($runs runs each)"
xplugin=$("$timer" --probe plugin --runs "$runs" --floor "$floor" -- "$program" "$root")
echo "$xplugin"

echo
echo "== offscreen, against the window with one line of text ($runs runs each)"
unset DISPLAY
texted=$(QT_QPA_PLATFORM=offscreen "$timer" --probe plugin --runs "$runs" --floor "$floor_text" -- "$program" "$root")
echo "$texted"

echo
echo "== summary"
echo "offscreen     $(grep '^ratio' <<<"$offscreen")"
echo "Xvfb damage   $(grep '^ratio' <<<"$damage")"
echo "Xvfb plugin   $(grep '^ratio' <<<"$xplugin")"
echo "offscreen, against one line of text (for reference, no target): $(grep '^ratio' <<<"$texted" | sed 's/ *target.*//')"
