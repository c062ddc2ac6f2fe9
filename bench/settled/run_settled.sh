#!/usr/bin/env bash
# Start to settled: the tarvisk program under an Xvfb of its own, opening at
# start a generated preset of ITEMS items with a picture of its own each,
# against the same items sharing 40 pictures, runs interleaved. Usage:
#   run_settled.sh [RUNS] [ITEMS] [TIMER OPTIONS...]
# (default 10 runs of each, 100000 items; options such as --display-mode Icon
# go to tvk_settled_timer).
# The presets are generated on first use into $TVK_SETTLED_ROOT (default
# /tmp/tvk-settled-ITEMS) and kept. Run it on an otherwise idle machine.
# The programs run on one processor, the one that runs a short loop fastest
# just before (fastest_cpu.py; TVK_BENCH_CPU=N picks one, TVK_BENCH_CPU= lets
# the system place them).
set -euo pipefail
runs=${1:-10}
items=${2:-100000}
shift $(($# < 2 ? $# : 2))
bench="@TVK_BENCH_DIR@"
program="@TARVISK_PACKAGE_DIR@/tarvisk"
root=${TVK_SETTLED_ROOT:-/tmp/tvk-settled-$items}
mkdir -p "$root"
unset TARVISK_PRESET TARVISK_PRESET_PATH

work=$(mktemp -d /tmp/tvk-settled.XXXXXX)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

timer=("$bench/tvk_settled_timer" --root "$root" --items "$items" --runs "$runs" "$@" -- "$program")
cpu=${TVK_BENCH_CPU-$(python3 "$bench/fastest_cpu.py")}
echo "== Xvfb $DISPLAY, $items items, $runs runs each; load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ -n $cpu ]]; then
  echo "processor: $cpu (the fastest at a short loop just before)"
  taskset -c "$cpu" "${timer[@]}"
else
  "${timer[@]}"
fi
