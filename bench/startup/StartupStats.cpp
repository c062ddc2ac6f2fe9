/*
 * Reduces the timings of many runs to percentiles and formats them as one line of text; the median
 * is the percentile at 0.5.
 */
#include "StartupStats.h"

#include <algorithm>
#include <cstdio>

double percentile(std::vector<double> values, double fraction)
{
    // No values give -1, which summaryLine() prints as it is.
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // Interpolates between neighbours: with 4 values, 0.9 gives position 2.7, so 0.3 of the third
    // plus 0.7 of the fourth. The fraction must lie within 0 and 1.
    const double position = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, values.size() - 1);
    const double weight = position - static_cast<double>(below);
    return values[below] * (1 - weight) + values[above] * weight;
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

std::string summaryLine(const std::string& what, const std::string& label, const std::vector<double>& values)
{
    char line[200];
    std::snprintf(line, sizeof line, "%-10s %-8s median %7.1f ms   min %7.1f   p90 %7.1f   (%zu runs)",
                  what.c_str(), label.c_str(), median(values), percentile(values, 0), percentile(values, 0.9),
                  values.size());
    return line;
}
