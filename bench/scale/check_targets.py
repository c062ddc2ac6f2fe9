#!/usr/bin/env python3
"""Compares a Google Benchmark JSON report of tvk_bench_scale with the targets.

usage: check_targets.py [--cpu] REPORT.json
Prints one line per target with the measured figure and "met" or "MISSED".
The figures are wall-clock times; with --cpu they are the processor time of
the timed action (counter cpu_ms), the fairer figure on a busy machine.
"""
import json
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# (benchmark, items, limit in ms)
LIMITS = [
    ("BM_Open", 10000, 100.0),
    ("BM_Open", 100000, 1000.0),
    ("BM_FilterFirstKey", 10000, 5.0),
    ("BM_FilterNarrow", 10000, 5.0),
    ("BM_FilterWiden", 10000, 5.0),
    ("BM_FilterFirstKey", 100000, 40.0),
    ("BM_FilterNarrow", 100000, 40.0),
    ("BM_FilterWiden", 100000, 40.0),
    ("BM_FilterClear", 100000, 10.0),
    ("BM_SaveWrite", 100000, 500.0),
]
GROWTH = ("BM_Open", 10000, 100000, 11.0)


def figures(report, cpu):
    """{(name, items): (milliseconds, error)} from the report's runs."""
    result = {}
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        parts = run["name"].split("/")
        key = (parts[0], int(parts[1]))
        if run.get("error_occurred"):
            result[key] = (None, run.get("error_message", "error"))
            continue
        if cpu and "cpu_ms" in run:
            ms = run["cpu_ms"]
        else:
            ms = run["real_time"] * UNIT_MS[run.get("time_unit", "ns")]
        if run.get("run_type") == "aggregate" or key not in result:
            result[key] = (ms, None)
    return result


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    args = sys.argv[1:]
    cpu = "--cpu" in args
    args = [a for a in args if a != "--cpu"]
    if len(args) != 1:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        found = figures(json.load(f), cpu)
    print("figures:", "processor time of the action (cpu_ms)" if cpu else "wall-clock time")
    missed = 0
    for name, items, limit in LIMITS:
        ms, error = found.get((name, items), (None, "not run"))
        if ms is None:
            print(f"{name:<18} {items:>6}  {error}")
            missed += 1
            continue
        ok = ms <= limit
        missed += not ok
        print(f"{name:<18} {items:>6}  {ms:9.2f} ms   target <= {limit:g} ms: {verdict(ok)}")
    name, small, large, limit = GROWTH
    a, b = found.get((name, small), (None,))[0], found.get((name, large), (None,))[0]
    if a and b:
        ok = b / a <= limit
        missed += not ok
        print(f"{name:<18} growth {small} -> {large}: x{b / a:.1f}   target <= x{limit:g}: {verdict(ok)}")
    for save in ("BM_SaveWrite", "BM_SaveCommand"):
        errors = [e for (n, _), (_, e) in found.items() if n == save and e]
        print(f"{save:<18} saved bytes identical to the format: {verdict(not errors)}"
              + (f" ({errors[0]})" if errors else ""))
        missed += bool(errors)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
