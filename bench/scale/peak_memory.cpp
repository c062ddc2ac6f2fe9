// Peak resident memory with a generated preset open and shown, in both view
// modes, optionally after scrolling through the whole list and back; and
// whether items that share an icon path share one decoded picture.
//   tvk_peak_memory [ITEMS] [--icons mixed|shared|own32|own256] [--scroll]
//                   [--target MB]
// The target is 64 MB for 256 px pictures of their own, else 320 MB.
#include "BenchWindow.h"
#include "PresetGenerator.h"
#include "items/PictureService.h"
#include "mainwindow/tarvisk.h"
#include "roles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using presetgen::Icons;

namespace {

struct Options {
    int count = 100000;
    Icons icons = Icons::Mixed;
    bool scroll = false;
    double targetMegabytes = 0;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: tvk_peak_memory [ITEMS] [--icons mixed|shared|own32|own256] [--scroll] "
                         "[--target MB]\n");
    std::exit(2);
}

std::optional<Icons> iconsNamed(const char* name)
{
    for (const Icons icons : {Icons::Mixed, Icons::Shared, Icons::Own32, Icons::Own256}) {
        if (std::strcmp(presetgen::iconsName(icons), name) == 0)
            return icons;
    }
    return std::nullopt;
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--icons") == 0 && hasValue) {
            const std::optional<Icons> icons = iconsNamed(argv[++i]);
            if (!icons)
                usage();
            options.icons = *icons;
        } else if (std::strcmp(arg, "--scroll") == 0) {
            options.scroll = true;
        } else if (std::strcmp(arg, "--target") == 0 && hasValue) {
            options.targetMegabytes = std::atof(argv[++i]);
        } else if (arg[0] != '-' && std::atoi(arg) > 0) {
            options.count = std::atoi(arg);
        } else {
            usage();
        }
    }
    if (options.targetMegabytes <= 0)
        options.targetMegabytes = options.icons == Icons::Own256 ? 64 : 320;
    return options;
}

// VmHWM of this process in MB.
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

// Generated in a child process so that the generator's own memory does not
// count towards the peak measured here.
void generateApart(const QString& presetFolder, const Options& options)
{
    const pid_t child = fork();
    if (child == 0) {
        presetgen::writeIcons(presetFolder);
        presetgen::writePreset(presetFolder, options.count, options.icons);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "generating the preset failed\n");
        std::exit(1);
    }
}

// Items sharing an icon path must hold the same picture (same cache key).
bool oneDecodedPicturePerPath(const QStandardItemModel& model, int& paths, int& pictures)
{
    QHash<QString, qint64> pictureOfPath;
    QSet<qint64> distinct;
    bool shared = true;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStandardItem* item = model.item(row, 0);
        const QString path = item->data(tvk::roles::icon_path_role).toString();
        const qint64 key = item->data(tvk::roles::icon_role).value<QPixmap>().cacheKey();
        const auto known = pictureOfPath.constFind(path);
        if (known == pictureOfPath.constEnd())
            pictureOfPath.insert(path, key);
        else
            shared = shared && *known == key;
        distinct.insert(key);
    }
    paths = static_cast<int>(pictureOfPath.size());
    pictures = static_cast<int>(distinct.size());
    return shared;
}

void waitForPictures(BenchWindow& bench)
{
    if (!bench.waitForShownPictures()) {
        std::fprintf(stderr, "the shown pictures did not come in\n");
        std::exit(1);
    }
}

// Page by page, each page painted with its pictures, as a user who looks at
// every page; returns the number of pages.
int scrollThrough(BenchWindow& bench, int step)
{
    QScrollBar& bar = *bench.list().verticalScrollBar();
    int pages = 0;
    const auto action = step > 0 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub;
    for (;;) {
        const int before = bar.value();
        bar.triggerAction(action);
        if (bar.value() == before)
            return pages;
        ++pages;
        waitForPictures(bench);
    }
}

const char* verdict(bool ok)
{
    return ok ? "met" : "MISSED";
}

void printPeak(const char* what, double peak, double target)
{
    std::printf("peak RSS, %-28s %6.1f MB   target <= %.0f MB: %s\n", what, peak, target, verdict(peak <= target));
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    const QString presetFolder = root.path() + QStringLiteral("/Standalone");
    generateApart(presetFolder, options);

    QApplication app(argc, argv);
    BenchWindow bench(root.path());
    const double shown = peakResidentMegabytes();
    bench.ensureOpen(options.count, options.icons);
    // Both view modes, as a user would see them, each with its pictures.
    bench.window().widgets().displayIconBtn->click();
    waitForPictures(bench);
    bench.window().widgets().displayListBtn->click();
    waitForPictures(bench);
    const double opened = peakResidentMegabytes();

    std::printf("items open %d (shown %d), icons: %s\n", bench.window().itemsModel->rowCount(),
                bench.list().model()->rowCount(), presetgen::iconsName(options.icons));
    std::printf("peak RSS, %-28s %6.1f MB\n", "window only", shown);
    printPeak("preset open, both modes", opened, options.targetMegabytes);
    bool met = opened <= options.targetMegabytes;

    if (options.scroll) {
        QElapsedTimer clock;
        clock.start();
        const int down = scrollThrough(bench, 1);
        const int up = scrollThrough(bench, -1);
        const double scrolled = peakResidentMegabytes();
        std::printf("scrolled %d pages down and %d up in %.1f s, each page painted with its pictures\n", down, up,
                    clock.elapsed() / 1e3);
        printPeak("after scrolling down and up", scrolled, options.targetMegabytes);
        met = met && scrolled <= options.targetMegabytes;
    }
    const tvk::IconCache& cache = bench.window().pictures().cache();
    std::printf("decoded pictures kept: %d, %.1f MB of at most %.0f MB\n", cache.count(), cache.bytes() / 1048576.0,
                cache.maxBytes() / 1048576.0);

    if (options.icons == Icons::Mixed || options.icons == Icons::Shared) {
        // Asks every item for its picture: only for few distinct files.
        int paths = 0;
        int pictures = 0;
        const bool shared = oneDecodedPicturePerPath(*bench.window().itemsModel, paths, pictures);
        std::printf("icon paths %d, distinct pictures %d; one picture per path: %s\n", paths, pictures,
                    verdict(shared));
        met = met && shared;
    }
    return met ? 0 : 1;
}
