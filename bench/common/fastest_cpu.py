#!/usr/bin/env python3
"""Prints the processor that runs a short loop fastest now (median of five
tries), for the benchmark scripts to run their programs on.

On a virtual machine one processor may be slowed by the host's other work,
which the machine itself does not see as busy (no idle time lost, no steal
reported); a program's times then fall in two groups by where it happened to
run.
"""
import os
import statistics
import time


def loop_time(cpu):
    os.sched_setaffinity(0, {cpu})
    tries = []
    for _ in range(5):
        start = time.perf_counter()
        total = 0
        for i in range(300000):
            total += i
        tries.append(time.perf_counter() - start)
    return statistics.median(tries)


if __name__ == "__main__":
    print(min(sorted(os.sched_getaffinity(0)), key=loop_time))
