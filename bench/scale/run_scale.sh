#!/usr/bin/env bash
# Scale benchmarks: tvk_bench_scale (Google Benchmark), the peak-memory
# program on shared and on own pictures, then the targets. Usage:
#   run_scale.sh [GOOGLE BENCHMARK OPTIONS...]    e.g. --benchmark_filter=Filter
# The JSON report is kept as scale.json in the current folder.
# The Google Benchmark program runs on one processor, the one that runs a
# short loop fastest just before (fastest_cpu.py; TVK_BENCH_CPU=N picks one,
# TVK_BENCH_CPU= lets the system place it): its picture decoding thread then
# shares that processor with the interface thread.
set -euo pipefail
bench="@TVK_BENCH_DIR@"
export QT_QPA_PLATFORM=offscreen
cpu=${TVK_BENCH_CPU-$(python3 "$bench/fastest_cpu.py")}
pin=()
if [[ -n $cpu ]]; then
  echo "processor: $cpu"
  pin=(taskset -c "$cpu")
fi
"${pin[@]}" "$bench/tvk_bench_scale" --benchmark_out=scale.json --benchmark_out_format=json "$@"
echo
echo "== peak memory, 100,000 items, mostly shared pictures"
"$bench/tvk_peak_memory" 100000 || true
echo
echo "== peak memory, 100,000 items with a 32 px picture of their own, scrolled through"
"$bench/tvk_peak_memory" 100000 --icons own32 --scroll || true
echo
echo "== peak memory, 1,000 items with a 256 px picture of their own, scrolled through"
"$bench/tvk_peak_memory" 1000 --icons own256 --scroll || true
echo
echo "== targets"
python3 "$bench/check_targets.py" scale.json || true
echo
python3 "$bench/check_targets.py" --cpu scale.json || true
