// Times process start -> first paint of two programs, interleaved run by run:
//   startup_timer --probe plugin|damage [--runs N] [--warmup N]
//                 --floor PROGRAM -- PROGRAM [ARGUMENTS...]
// and prints the medians, then the ratio of the second to the floor.
#ifdef TVK_HAVE_DAMAGE_PROBE
#include "DamageProbe.h"
#endif
#include "PluginProbe.h"
#include "StartupStats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef TVK_FIRSTPAINT_PLUGIN_DIR
#define TVK_FIRSTPAINT_PLUGIN_DIR ""
#endif

namespace {

constexpr double targetRatio = 1.3;

struct Options {
    std::string probe = "plugin";
    std::string pluginDir = TVK_FIRSTPAINT_PLUGIN_DIR;
    int runs = 30;
    int warmup = 3;
    std::vector<std::string> floor;
    std::vector<std::string> program;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: startup_timer --probe plugin|damage [--runs N] [--warmup N] [--plugin-dir DIR]\n"
                         "                     --floor PROGRAM -- PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options options;
    int i = 1;
    auto value = [&]() -> std::string {
        if (i + 1 >= argc)
            usage();
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--probe")
            options.probe = value();
        else if (arg == "--runs")
            options.runs = std::atoi(value().c_str());
        else if (arg == "--warmup")
            options.warmup = std::atoi(value().c_str());
        else if (arg == "--plugin-dir")
            options.pluginDir = value();
        else if (arg == "--floor")
            options.floor = {value()};
        else if (arg == "--")
            break;
        else
            usage();
    }
    for (++i; i < argc; ++i)
        options.program.emplace_back(argv[i]);
    if (options.floor.empty() || options.program.empty() || options.runs < 1)
        usage();
    return options;
}

std::unique_ptr<PaintProbe> makeProbe(const Options& options)
{
    if (options.probe == "plugin")
        return std::make_unique<PluginProbe>(options.pluginDir);
#ifdef TVK_HAVE_DAMAGE_PROBE
    if (options.probe == "damage")
        return std::make_unique<DamageProbe>();
#endif
    usage();
}

void record(StartupStats& stats, const StartSample& sample)
{
    stats.firstPaintMs.push_back(sample.firstPaintMs);
    if (sample.cpuMs >= 0)
        stats.cpuMs.push_back(sample.cpuMs);
    if (sample.mapMs >= 0)
        stats.mapMs.push_back(sample.mapMs);
    if (sample.pythonRunning >= 0) {
        ++stats.pythonKnown;
        stats.pythonBeforePaint += sample.pythonRunning;
    }
}

void print(const StartupStats& stats)
{
    std::printf("%s\n", summaryLine("paint", stats.label, stats.firstPaintMs).c_str());
    if (!stats.mapMs.empty())
        std::printf("%s\n", summaryLine("map", stats.label, stats.mapMs).c_str());
    if (!stats.cpuMs.empty())
        std::printf("%s\n", summaryLine("cpu", stats.label, stats.cpuMs).c_str());
    if (stats.pythonKnown > 0)
        std::printf("%-10s %-8s Python running at first paint in %d of %d runs: %s\n", "python",
                    stats.label.c_str(), stats.pythonBeforePaint, stats.pythonKnown,
                    stats.pythonBeforePaint == 0 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    try {
        const std::unique_ptr<PaintProbe> probe = makeProbe(options);
        StartupStats floor{"floor", {}, {}, {}, 0, 0};
        StartupStats program{"tarvisk", {}, {}, {}, 0, 0};
        for (int i = 0; i < options.warmup; ++i) {
            probe->measure(options.floor);
            probe->measure(options.program);
        }
        // Alternating which goes first cancels slow drift of the machine.
        for (int i = 0; i < options.runs; ++i) {
            if (i % 2 == 0) {
                record(floor, probe->measure(options.floor));
                record(program, probe->measure(options.program));
            } else {
                record(program, probe->measure(options.program));
                record(floor, probe->measure(options.floor));
            }
        }
        std::printf("probe: %s\n", probe->description().c_str());
        print(floor);
        print(program);
        const double ratio = median(program.firstPaintMs) / median(floor.firstPaintMs);
        std::printf("ratio tarvisk/floor (first paint, medians): %.2f   target <= %.2f: %s\n", ratio, targetRatio,
                    ratio <= targetRatio ? "met" : "MISSED");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_timer: %s\n", error.what());
        return 1;
    }
    return 0;
}
