#!/usr/bin/env bash
# The filter's modes and the search over every preset: tvk_bench_search
# (Google Benchmark), then the peak memory of the search over every preset,
# then the targets. Usage:
#   run_search.sh [GOOGLE BENCHMARK OPTIONS...]    e.g. --benchmark_filter=EveryPreset
# The JSON report is kept as search.json in the current folder. The programs
# run on one processor, chosen as run_scale.sh chooses it (TVK_BENCH_CPU too);
# the index is read on a thread of its own, which then shares it.
set -euo pipefail
bench="@TVK_BENCH_DIR@"
export QT_QPA_PLATFORM=offscreen
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
cpu=${TVK_BENCH_CPU-$(python3 "$bench/fastest_cpu.py")}
pin=()
if [[ -n $cpu ]]; then
  echo "processor: $cpu"
  pin=(taskset -c "$cpu")
fi
"${pin[@]}" "$bench/tvk_bench_search" --benchmark_out=search.json --benchmark_out_format=json "$@"
echo
echo "== peak memory, every preset of 100 presets of 1,000 items"
"${pin[@]}" "$bench/tvk_search_memory" 100 1000 || true
echo
echo "== targets"
python3 "$bench/check_search.py" search.json || true
echo
python3 "$bench/check_search.py" --cpu search.json || true
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
