#!/usr/bin/env python3
"""Compares a Google Benchmark JSON report of tvk_bench_search with the targets.

usage: check_search.py [--cpu] REPORT.json
One line per key: the regular-expression and the fuzzy figure, and whether
the fuzzy one is within a frame (16 ms). Wall-clock times; with --cpu the
processor time of the key (the fairer figure on a busy machine).
"""
import json
import sys

FRAME_MS = 16.0
KEYS = {0: "first key", 1: "narrowing key", 2: "widening key"}
UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def main():
    args = sys.argv[1:]
    cpu = "--cpu" in args
    args = [a for a in args if a != "--cpu"]
    if len(args) != 1:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        report = json.load(f)
    print("figures:", "processor time of the key" if cpu else "wall-clock time")
    missed = 0
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name, arg = run["name"].split("/")[0], int(run["name"].split("/")[1])
        if run.get("error_occurred"):
            print(f"{name:<22} {arg}: {run.get('error_message')}")
            missed += 1
            continue
        if name in ("BM_KeyRegexThenFuzzy", "BM_EveryPresetKey"):
            regex = run["regex_cpu_ms" if cpu else "regex_ms"]
            fuzzy = run["fuzzy_cpu_ms" if cpu else "fuzzy_ms"]
            ok = fuzzy <= FRAME_MS
            missed += not ok
            print(f"{name:<22} {KEYS[arg]:<14} regex {regex:7.2f} ms ({int(run['regex_shown'])} shown)  "
                  f"fuzzy {fuzzy:7.2f} ms ({int(run['fuzzy_shown'])} shown)  "
                  f"fuzzy <= {FRAME_MS:g} ms: {'met' if ok else 'MISSED'}")
        elif name == "BM_EveryPresetIndex":
            ms = run["cpu_ms"] if cpu else run["real_time"] * UNIT_MS[run.get("time_unit", "ns")]
            ok = run["gui_gap_ms"] <= FRAME_MS
            missed += not ok
            what = "read from nothing" if arg == 1 else "one preset changed"
            print(f"{name:<22} {what:<18} {ms:8.1f} ms for {int(run['items'])} items; longest wait of the "
                  f"interface thread {run['gui_gap_ms']:.1f} ms <= {FRAME_MS:g} ms: {'met' if ok else 'MISSED'}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
