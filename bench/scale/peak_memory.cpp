// Peak resident memory with a 100,000-item preset open and shown, and whether
// items that share an icon path share one decoded picture.
//   tvk_peak_memory [ITEMS]
#include "BenchWindow.h"
#include "PresetGenerator.h"
#include "roles.h"
#include "tarvisk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double targetMegabytes = 320;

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
void generateApart(const QString& presetFolder, int count)
{
    const pid_t child = fork();
    if (child == 0) {
        presetgen::writeIcons(presetFolder);
        presetgen::writePreset(presetFolder, count);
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

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    const QString presetFolder = root.path() + QStringLiteral("/Standalone");
    generateApart(presetFolder, count);

    QApplication app(argc, argv);
    BenchWindow bench(root.path());
    const double shown = peakResidentMegabytes();
    bench.ensureOpen(count);
    // Both view modes, as a user would see them.
    bench.window().widgets().displayIconBtn->click();
    bench.settle();
    bench.window().widgets().displayListBtn->click();
    bench.settle();
    const double peak = peakResidentMegabytes();

    int paths = 0;
    int pictures = 0;
    const bool shared = oneDecodedPicturePerPath(*bench.window().itemsModel, paths, pictures);
    std::printf("items open             %d (shown %d)\n", bench.window().itemsModel->rowCount(),
                bench.list().model()->rowCount());
    std::printf("peak RSS, window only  %.1f MB\n", shown);
    std::printf("peak RSS, preset open  %.1f MB   target <= %.0f MB: %s\n", peak, targetMegabytes,
                peak <= targetMegabytes ? "met" : "MISSED");
    std::printf("icon paths %d, distinct pictures %d; one picture per path: %s\n", paths, pictures,
                shared ? "met" : "MISSED");
    return 0;
}
