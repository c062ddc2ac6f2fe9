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
    ("BM_ScrollPageOwnIcons", 100000, 16.0),
]
GROWTH = ("BM_Open", 10000, 100000, 11.0)
# Open with a picture file of its own per item against the same items sharing
# 40 pictures, opened in turns by the same benchmark: (benchmark, items, limit).
OWN_ICONS = [("BM_OpenOwnIcons", 10000, 1.3), ("BM_OpenOwnIcons", 100000, 1.3)]


def own_icon_ratios(report, cpu):
    """{(name, items): (own ms, shared ms)} of the own-icon open benchmarks."""
    result = {}
    for run in report["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        parts = run["name"].split("/")
        if "shared_ms" not in run or run.get("error_occurred"):
            continue
        if cpu:
            pair = (run["cpu_ms"], run["shared_cpu_ms"])
        else:
            pair = (run["real_time"] * UNIT_MS[run.get("time_unit", "ns")], run["shared_ms"])
        key = (parts[0], int(parts[1]))
        if run.get("run_type") == "aggregate" or key not in result:
            result[key] = pair
    return result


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
        report = json.load(f)
    found = figures(report, cpu)
    ratios = own_icon_ratios(report, cpu)
    print("figures:", "processor time of the action (cpu_ms)" if cpu else "wall-clock time")
    missed = 0
    for name, items, limit in LIMITS:
        ms, error = found.get((name, items), (None, "not run"))
        if ms is None:
            print(f"{name:<21} {items:>6}  {error}")
            missed += 1
            continue
        ok = ms <= limit
        missed += not ok
        print(f"{name:<21} {items:>6}  {ms:9.2f} ms   target <= {limit:g} ms: {verdict(ok)}")
    name, small, large, limit = GROWTH
    a, b = found.get((name, small), (None,))[0], found.get((name, large), (None,))[0]
    if a and b:
        ok = b / a <= limit
        missed += not ok
        print(f"{name:<21} growth {small} -> {large}: x{b / a:.1f}   target <= x{limit:g}: {verdict(ok)}")
    for name, items, limit in OWN_ICONS:
        if (name, items) not in ratios:
            print(f"{name:<21} {items:>6}  {found.get((name, items), (None, 'not run'))[1]}")
            missed += 1
            continue
        own, shared = ratios[(name, items)]
        ok = own <= limit * shared
        missed += not ok
        print(f"{name:<21} {items:>6}  {own:9.2f} ms against {shared:.2f} ms shared: x{own / shared:.2f}"
              f"   target <= x{limit:g}: {verdict(ok)}")
    for save in ("BM_SaveWrite", "BM_SaveCommand"):
        errors = [e for (n, _), (_, e) in found.items() if n == save and e]
        print(f"{save:<21} saved bytes identical to the format: {verdict(not errors)}"
              + (f" ({errors[0]})" if errors else ""))
        missed += bool(errors)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
