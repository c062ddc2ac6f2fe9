#!/usr/bin/env bash
# Scale benchmarks: tvk_bench_scale (Google Benchmark), the peak-memory
# program, then the targets. Usage:
#   run_scale.sh [GOOGLE BENCHMARK OPTIONS...]    e.g. --benchmark_filter=Filter
# The JSON report is kept as scale.json in the current folder.
set -euo pipefail
bench="@TVK_BENCH_DIR@"
export QT_QPA_PLATFORM=offscreen
"$bench/tvk_bench_scale" --benchmark_out=scale.json --benchmark_out_format=json "$@"
echo
echo "== peak memory"
"$bench/tvk_peak_memory" 100000
echo
echo "== targets"
python3 "$bench/check_targets.py" scale.json || true
echo
python3 "$bench/check_targets.py" --cpu scale.json || true
