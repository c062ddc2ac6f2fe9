// Times process start -> first paint of a program and of reference programs,
// interleaved run by run:
//   startup_timer --probe plugin|damage [--runs N] [--warmup N] [--target RATIO]
//                 --reference LABEL=PROGRAM [--reference LABEL=PROGRAM...]
//                 -- PROGRAM [ARGUMENTS...]
// Every reference is started with the program's arguments too. Prints the
// medians, then the ratio of the program to each reference; the first
// reference is the target's. The ratio judged is the median of the ratios of
// each round (the program's start against the reference's in the same
// round): a machine whose speed changes now and then moves both starts of a
// round alike, where it would move the medians of whole runs apart.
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

struct Reference {
    std::string label;
    std::string program;
};

struct Options {
    std::string probe = "plugin";
    std::string pluginDir = TVK_FIRSTPAINT_PLUGIN_DIR;
    int runs = 30;
    int warmup = 3;
    double targetRatio = 1.05;
    std::vector<Reference> references;
    std::vector<std::string> program;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: startup_timer --probe plugin|damage [--runs N] [--warmup N] [--target RATIO]\n"
                         "                     [--plugin-dir DIR] --reference LABEL=PROGRAM [--reference ...]\n"
                         "                     -- PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

Reference referenceOf(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        usage();
    return {text.substr(0, equals), text.substr(equals + 1)};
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
        else if (arg == "--target")
            options.targetRatio = std::atof(value().c_str());
        else if (arg == "--plugin-dir")
            options.pluginDir = value();
        else if (arg == "--reference")
            options.references.push_back(referenceOf(value()));
        else if (arg == "--")
            break;
        else
            usage();
    }
    for (++i; i < argc; ++i)
        options.program.emplace_back(argv[i]);
    if (options.references.empty() || options.program.empty() || options.runs < 1 || options.targetRatio <= 0)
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

// The program's time over the reference's, round by round.
std::vector<double> roundRatios(const std::vector<double>& program, const std::vector<double>& reference)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size() && i < reference.size(); ++i)
        ratios.push_back(program[i] / reference[i]);
    return ratios;
}

// One program and how it is started.
struct Contender {
    std::vector<std::string> command;
    StartupStats stats;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    try {
        const std::unique_ptr<PaintProbe> probe = makeProbe(options);
        // The program first: its first start seeds the preset root that the
        // references may read.
        std::vector<Contender> contenders;
        contenders.push_back({options.program, {"tarvisk", {}, {}, {}, 0, 0}});
        for (const Reference& reference : options.references) {
            std::vector<std::string> command = options.program;
            command.front() = reference.program;
            contenders.push_back({command, {reference.label, {}, {}, {}, 0, 0}});
        }
        for (int i = 0; i < options.warmup; ++i) {
            for (const Contender& contender : contenders)
                probe->measure(contender.command);
        }
        // Which goes first turns round by round, which cancels slow drift of
        // the machine.
        const std::size_t count = contenders.size();
        for (int i = 0; i < options.runs; ++i) {
            for (std::size_t k = 0; k < count; ++k) {
                Contender& contender = contenders[(static_cast<std::size_t>(i) + k) % count];
                record(contender.stats, probe->measure(contender.command));
            }
        }
        std::printf("probe: %s\n", probe->description().c_str());
        for (const Contender& contender : contenders)
            print(contender.stats);
        const std::vector<double>& program = contenders.front().stats.firstPaintMs;
        for (std::size_t k = 1; k < count; ++k) {
            const StartupStats& reference = contenders[k].stats;
            const double ofMedians = median(program) / median(reference.firstPaintMs);
            const double ofRounds = median(roundRatios(program, reference.firstPaintMs));
            std::printf("ratio tarvisk/%s (first paint): median of rounds %.3f, of medians %.3f", reference.label.c_str(),
                        ofRounds, ofMedians);
            if (k == 1)
                std::printf("   target <= %.2f: %s\n", options.targetRatio,
                            ofRounds <= options.targetRatio ? "met" : "MISSED");
            else
                std::printf("   (reference, no target)\n");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_timer: %s\n", error.what());
        return 1;
    }
    return 0;
}
