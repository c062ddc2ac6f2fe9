// Times process start -> window settled of the tarvisk program opening, at
// its start, a generated preset whose items each have a picture of their
// own, against the same items sharing 40 pictures, interleaved run by run:
//   tvk_settled_timer --root DIR [--items N] [--runs N] [--warmup N]
//                     [--quiet MS] [--target RATIO] [--display-mode List|Icon]
//                     [--save-pictures DIR] -- PROGRAM
// The presets (and the pictures) are generated into DIR/Standalone on first
// use and kept for later runs. Before each start the window's settings file
// names the preset to open and the display mode (List unless told), as after
// a session that ended with them.
// Settled: the window's last paint before it stayed still for the quiet time
// showing the pixels it ends with (the first warm-up run of each preset,
// given three times the quiet time, says which). Prints the medians, then
// the ratio, judged as the median of each round's ratio.
#include "PresetGenerator.h"
#include "SettleProbe.h"
#include "StartupStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using presetgen::Icons;

struct Options {
    QString root;
    int items = 100000;
    int runs = 10;
    int warmup = 2;
    int quietMs = 1500;
    double targetRatio = 1.3;
    QString picturesDir;
    QString displayMode = QStringLiteral("List");
    std::vector<std::string> program;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: settled_timer --root DIR [--items N] [--runs N] [--warmup N] [--quiet MS]\n"
                         "                     [--target RATIO] [--display-mode List|Icon] [--save-pictures DIR]\n"
                         "                     -- PROGRAM\n");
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
        if (arg == "--root")
            options.root = QString::fromStdString(value());
        else if (arg == "--items")
            options.items = std::atoi(value().c_str());
        else if (arg == "--runs")
            options.runs = std::atoi(value().c_str());
        else if (arg == "--warmup")
            options.warmup = std::atoi(value().c_str());
        else if (arg == "--quiet")
            options.quietMs = std::atoi(value().c_str());
        else if (arg == "--target")
            options.targetRatio = std::atof(value().c_str());
        else if (arg == "--display-mode")
            options.displayMode = QString::fromStdString(value());
        else if (arg == "--save-pictures")
            options.picturesDir = QString::fromStdString(value());
        else if (arg == "--")
            break;
        else
            usage();
    }
    for (++i; i < argc; ++i)
        options.program.emplace_back(argv[i]);
    if (options.root.isEmpty() || options.program.size() != 1 || options.items < 1 || options.runs < 1
        || options.warmup < 1 || options.quietMs < 1 || options.targetRatio <= 0
        || (options.displayMode != QLatin1String("List") && options.displayMode != QLatin1String("Icon")))
        usage();
    return options;
}

QString presetFolder(const Options& options)
{
    return QDir(options.root).filePath(QStringLiteral("Standalone"));
}

// Both presets and their pictures, unless a former run left them.
void generate(const Options& options)
{
    const QString folder = presetFolder(options);
    for (const Icons icons : {Icons::Shared, Icons::Own32}) {
        if (QFileInfo::exists(presetgen::presetPath(folder, options.items, icons)))
            continue;
        std::fprintf(stderr, "generating the %d-item preset with %s pictures in %s\n", options.items,
                     presetgen::iconsName(icons), qPrintable(folder));
        if (!QFileInfo::exists(presetgen::iconFolder(folder)))
            presetgen::writeIcons(folder);
        presetgen::writePreset(folder, options.items, icons);
    }
}

struct Contender {
    Icons icons;
    QString preset; // its name in the selector
    std::string label;
    WindowPicture expected;
    std::vector<double> settledMs, firstPaintMs, mapMs, cpuMs, paints;
};

// The settings of a session that ended with `preset` open in the chosen view.
void remember(const Options& options, const QString& preset)
{
    QFile file(QDir(presetFolder(options)).filePath(QStringLiteral("tarvisk.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    file.write(
        QStringLiteral("[MainWindow]\npreset=%1\ndisplay_mode=%2\n").arg(preset, options.displayMode).toUtf8());
}

SettledSample start(SettleProbe& probe, const Options& options, const Contender& contender, int quietMs)
{
    remember(options, contender.preset);
    return probe.measure({options.program.front(), options.root.toStdString()}, {}, contender.expected, quietMs);
}

void save(const Options& options, const Contender& contender)
{
    const WindowPicture& picture = contender.expected;
    QDir().mkpath(options.picturesDir);
    QImage image(picture.pixels.data(), picture.width, picture.height, picture.bytesPerLine, QImage::Format_RGB32);
    const QString path = QDir(options.picturesDir).filePath(QString::fromStdString(contender.label + ".png"));
    if (!image.save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
    std::printf("picture of %s settled: %s\n", contender.label.c_str(), qPrintable(path));
}

void record(Contender& contender, const SettledSample& sample)
{
    contender.settledMs.push_back(sample.settledMs);
    contender.firstPaintMs.push_back(sample.firstPaintMs);
    contender.mapMs.push_back(sample.mapMs);
    contender.cpuMs.push_back(sample.cpuMs);
    contender.paints.push_back(sample.paints);
}

std::vector<double> roundRatios(const std::vector<double>& program, const std::vector<double>& reference)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size() && i < reference.size(); ++i)
        ratios.push_back(program[i] / reference[i]);
    return ratios;
}

void print(const Contender& contender)
{
    std::printf("%s\n", summaryLine("settled", contender.label, contender.settledMs).c_str());
    std::printf("%s\n", summaryLine("paint", contender.label, contender.firstPaintMs).c_str());
    std::printf("%s\n", summaryLine("map", contender.label, contender.mapMs).c_str());
    std::printf("%s\n", summaryLine("cpu", contender.label, contender.cpuMs).c_str());
    std::printf("%-10s %-8s median %7.1f paints up to settled\n", "paints", contender.label.c_str(),
                median(contender.paints));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(argc, argv);
    try {
        generate(options);
        SettleProbe probe;
        std::vector<Contender> contenders;
        for (const Icons icons : {Icons::Own32, Icons::Shared}) {
            const QString preset = QFileInfo(presetgen::presetPath(QString(), options.items, icons)).completeBaseName();
            contenders.push_back({icons, preset, icons == Icons::Own32 ? "own" : "shared", {}, {}, {}, {}, {}, {}});
        }
        // The first start of each, given longer to be still, shows what the
        // window comes to; the others must come to the same.
        for (int i = 0; i < options.warmup; ++i) {
            for (Contender& contender : contenders) {
                const bool first = contender.expected.isNull();
                const int quietMs = first ? 3 * options.quietMs : options.quietMs;
                const SettledSample sample = start(probe, options, contender, quietMs);
                if (first)
                    contender.expected = sample.picture;
            }
        }
        if (contenders[0].expected == contenders[1].expected)
            throw std::runtime_error("both presets settled on the same pixels: their pictures are not shown");
        if (!options.picturesDir.isEmpty()) {
            for (const Contender& contender : contenders)
                save(options, contender);
        }
        // Which goes first turns round by round.
        for (int i = 0; i < options.runs; ++i) {
            for (std::size_t k = 0; k < contenders.size(); ++k) {
                Contender& contender = contenders[(static_cast<std::size_t>(i) + k) % contenders.size()];
                record(contender, start(probe, options, contender, options.quietMs));
            }
        }
        std::printf("probe: %s\n", probe.description().c_str());
        std::printf("presets: %d items, %s against %s, quiet time %d ms\n", options.items,
                    qPrintable(contenders[0].preset), qPrintable(contenders[1].preset), options.quietMs);
        for (const Contender& contender : contenders)
            print(contender);
        const Contender& own = contenders[0];
        const Contender& shared = contenders[1];
        const std::vector<double> ratios = roundRatios(own.settledMs, shared.settledMs);
        const double ofRounds = median(ratios);
        std::printf("ratio own/shared (settled): median of rounds %.3f, of medians %.3f   target <= %.2f: %s\n",
                    ofRounds, median(own.settledMs) / median(shared.settledMs), options.targetRatio,
                    ofRounds <= options.targetRatio ? "met" : "MISSED");
        // One round alone says little on a shared machine: the spread shows how little.
        std::printf("ratio own/shared (settled) of single rounds: min %.3f, max %.3f\n",
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
        std::printf("ratio own/shared (cpu at settled): median of rounds %.3f, of medians %.3f   (no target)\n",
                    median(roundRatios(own.cpuMs, shared.cpuMs)), median(own.cpuMs) / median(shared.cpuMs));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "settled_timer: %s\n", error.what());
        return 1;
    }
    return 0;
}
