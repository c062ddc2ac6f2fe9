// Peak resident memory of the search over every preset: a window on a folder
// of 100 presets of 1,000 items, the index read and a fuzzy search shown.
//   tvk_search_memory [PRESETS] [ITEMS_PER_PRESET] [--target MB]
#include "BenchWindow.h"
#include "PresetGenerator.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "search/PaletteSearch.h"
#include "search/PresetIndex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Takes the kernel's high-water mark for this process, which never falls: each later reading is at
// least as high as the one before. A line "VmHWM: 204800 kB" loses its six-character label, is
// trimmed and cut at the space, and gives 204800 / 1024 = 200 MB. Returns -1 when the file cannot
// be opened or has no such line.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// In a child process, so that the generator's memory does not count here.
void generateApart(const QString& folder, int presets, int items)
{
    // Called before main() makes the QApplication, so the child inherits no window system
    // connection.
    const pid_t child = fork();
    if (child == 0) {
        presetgen::writeIcons(folder);
        const QList<tvk::ItemRecord> all = presetgen::records(presets * items);
        for (int i = 0; i < presets; ++i) {
            // With 1000 items a preset, i = 2 writes items 2000 to 2999 to search_002.tvk.
            tvk::presetfile::write(folder + QStringLiteral("/search_%1.tvk").arg(i, 3, 10, QLatin1Char('0')),
                                   all.mid(i * items, items));
        }
        // Ends the child here: it must not return into main(), where it would go on to open a
        // window and remove the parent's temporary folder.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "generating the presets failed\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int presets = 100;
    int items = 1000;
    double target = 320;
    // The first positive number is the preset count, a later one the items: "50 200" means 50
    // presets of 200 items. Zero, a word, or --target without a value after it ends in the usage
    // text.
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc)
            target = std::atof(argv[++i]);
        else if (std::atoi(argv[i]) > 0)
            (positional++ == 0 ? presets : items) = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: tvk_search_memory [PRESETS] [ITEMS_PER_PRESET] [--target MB]\n");
            return 2;
        }
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application and the window, so it is destroyed after them and the folder
    // outlasts both.
    QTemporaryDir root;
    generateApart(root.path() + QStringLiteral("/Standalone"), presets, items);

    QApplication app(argc, argv);
    BenchWindow bench(root.path());
    const double alone = peakResidentMegabytes();
    tvk::PaletteSearch& search = bench.window().search();
    QElapsedTimer clock;
    clock.start();
    search.setScope(tvk::SearchScope::EveryPreset);
    // Before the first read there is no snapshot, so idleness alone would not show that the index
    // is there.
    while (search.index().isReading() || !search.index().snapshot())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double readMs = clock.elapsed();
    bench.settle();
    search.setMatchMode(tvk::MatchMode::Fuzzy);
    QTest::keyClicks(bench.window().widgets().filter, QStringLiteral("exp"));
    bench.settle();
    const double searched = peakResidentMegabytes();
    // Read again with every preset changed: two snapshots live for a moment.
    for (const tvk::IndexedPreset& preset : search.index().snapshot()->presets)
        tvk::presetfile::write(preset.file, tvk::presetfile::read(preset.file));
    search.index().refresh();
    // The first snapshot already exists, so only the reading itself can be waited for.
    while (search.index().isReading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    bench.settle();
    const double reread = peakResidentMegabytes();

    std::printf("%d presets of %d items: index of %lld items read in %.0f ms, %d shown for \"exp\"\n", presets, items,
                static_cast<long long>(search.index().snapshot()->items.size()), readMs,
                bench.list().model()->rowCount());
    std::printf("peak RSS, window alone                    %6.1f MB\n", alone);
    std::printf("peak RSS, every preset searched           %6.1f MB   target <= %.0f MB: %s\n", searched, target,
                searched <= target ? "met" : "MISSED");
    std::printf("peak RSS, after reading every preset again %6.1f MB   target <= %.0f MB: %s\n", reread, target,
                reread <= target ? "met" : "MISSED");
    // Since the peak cannot fall, a miss after the search is also a miss after the second reading.
    return searched <= target && reread <= target ? 0 : 1;
}
