#pragma once

#include <string>
#include <vector>

// One start of a program, timed from just before it is spawned.
struct StartSample {
    double firstPaintMs = -1; // first paint of its window
    double mapMs = -1;        // its window mapped; -1 where it cannot be seen
    int pythonRunning = -1;   // at the first paint: 1 yes, 0 no, -1 unknown
    double cpuMs = -1;        // processor time the program used up to then
};

// A way of seeing a program's first paint from outside its code.
class PaintProbe {
public:
    virtual ~PaintProbe() = default;
    // Starts `command`, waits for its first paint, ends it. Throws on failure.
    virtual StartSample measure(const std::vector<std::string>& command) = 0;
    virtual std::string description() const = 0;
};

double millisecondsSince(long long startNs, long long endNs);
long long monotonicNow();
