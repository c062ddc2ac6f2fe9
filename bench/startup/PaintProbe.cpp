/*
 * Reads the monotonic clock, which wall-clock changes do not move, and turns nanosecond
 * differences into milliseconds.
 */
#include "PaintProbe.h"

#include <time.h>

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double millisecondsSince(long long startNs, long long endNs)
{
    return static_cast<double>(endNs - startNs) / 1e6;
}
