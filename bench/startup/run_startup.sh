#!/usr/bin/env bash
# Start-up benchmark: tarvisk with the sample preset against the fair floor
# (the same window written by hand: the target's reference), the fair floor
# with the palette's shape (its libraries loaded, the filter proxy model), the
# bare Qt window and the bare window with one line of text, offscreen and
# under Xvfb, runs interleaved. Usage:
#   run_startup.sh [RUNS]        (default 40 runs of each program per platform)
# The ratios come last. Run it on an otherwise idle machine.
# Each platform's programs run on one processor, the one that runs a short
# loop fastest just before (fastest_cpu.py; TVK_BENCH_CPU=N picks one,
# TVK_BENCH_CPU= lets the system place them).
set -euo pipefail
runs=${1:-40}
bench="@TVK_BENCH_DIR@"
timer="$bench/tvk_startup_timer"
program="@TARVISK_PACKAGE_DIR@/tarvisk"
references=(--reference "fair=$bench/tvk_fair_floor" --reference "shape=$bench/tvk_shape_floor"
            --reference "bare=$bench/tvk_floor_window"
            --reference "text=$bench/tvk_floor_text")

# The timer, on the chosen processor.
run_timer() {
  local cpu=${TVK_BENCH_CPU-$(python3 "$bench/fastest_cpu.py")}
  if [[ -n $cpu ]]; then
    echo "processor: $cpu (the fastest at a short loop just before)"
    taskset -c "$cpu" "$timer" "$@"
  else
    "$timer" "$@"
  fi
}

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
offscreen=$(QT_QPA_PLATFORM=offscreen run_timer --probe plugin --runs "$runs" "${references[@]}" -- "$program" "$root")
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
damage=$(run_timer --probe damage --runs "$runs" "${references[@]}" -- "$program" "$root")
echo "$damage"
echo
echo "== Xvfb $DISPLAY, plugin probe ($runs runs each)"
xplugin=$(run_timer --probe plugin --runs "$runs" "${references[@]}" -- "$program" "$root")
echo "$xplugin"

echo
echo "== summary"
for platform in offscreen damage xplugin; do
  case $platform in
    offscreen) name="offscreen    " text=$offscreen ;;
    damage) name="Xvfb damage  " text=$damage ;;
    xplugin) name="Xvfb plugin  " text=$xplugin ;;
  esac
  grep '^ratio' <<<"$text" | sed "s/^/$name/"
done
