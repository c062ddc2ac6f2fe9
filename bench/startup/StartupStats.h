#pragma once

#include <string>
#include <vector>

// The figures of one program over many runs.
struct StartupStats {
    std::string label;
    std::vector<double> firstPaintMs;
    std::vector<double> mapMs;
    std::vector<double> cpuMs;
    int pythonBeforePaint = 0;
    int pythonKnown = 0;
};

double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);
// "label  median 12.3 ms  min 11.0  p90 14.2  (n runs)"
std::string summaryLine(const std::string& what, const std::string& label, const std::vector<double>& values);
