// Scale benchmarks on generated presets of 1,000, 10,000 and 100,000 items:
// open, save, re-filter on a key press, clear the filter, switch the view
// mode, scroll. Every figure includes the view's relayout and a paint (see
// settle()); an open also waits for the pictures of the shown rows, which
// are decoded away from the interface thread, and their paint.
#include "BenchWindow.h"
#include "PresetGenerator.h"
#include "QtJsonPresetReader.h"
#include "items/PictureService.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "roles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include <time.h>

namespace {

// Made after the application object and destroyed before it.
std::unique_ptr<BenchWindow> sharedWindow;

BenchWindow& bench()
{
    if (!sharedWindow)
        sharedWindow = std::make_unique<BenchWindow>();
    return *sharedWindow;
}

using presetgen::Icons;

// Of every thread of the process: the pictures are decoded on a thread of
// their own.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times only `action`; `prepare` runs before it, untimed, on every iteration.
// Besides the wall time, the counter cpu_ms gives the processor time of the
// action alone, which a busy machine disturbs much less.
template <typename Prepare, typename Action>
void timeEach(benchmark::State& state, Prepare prepare, Action action)
{
    double cpu = 0;
    for (auto _ : state) {
        prepare();
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        action();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        cpu += cpuSeconds() - cpuStart;
        state.SetIterationTime(spent.count());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

int items(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

QLineEdit& filterField()
{
    return *bench().window().widgets().filter;
}

void setFilter(const QString& text)
{
    filterField().setText(text);
    bench().settle();
}

void reportShown(benchmark::State& state)
{
    state.counters["shown"] = static_cast<double>(bench().list().model()->rowCount());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a save collects from the item model, row by row.
QList<tvk::ItemRecord> modelRecords()
{
    QStandardItemModel& model = *bench().window().itemsModel;
    QList<tvk::ItemRecord> records;
    records.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QStandardItem* item = model.item(row, 0);
        records.append({item->data(tvk::roles::name_role).toString(), item->data(tvk::roles::icon_path_role).toString(),
                        item->data(tvk::roles::description_role).toString(),
                        item->data(tvk::roles::language_role).toString(),
                        item->data(tvk::roles::program_type_role).toString(),
                        item->data(tvk::roles::program_path_role).toString(),
                        item->data(tvk::roles::program_code_role).toString()});
    }
    return records;
}

// ---- open -------------------------------------------------------------------

// Until the list is painted with the pictures of its shown rows, as the user
// waits for it; every open starts without decoded pictures, as at start.
// Returns false when the pictures did not come in.
bool openShown(const QString& path)
{
    bench().window().openPreset(path);
    bench().settle();
    return bench().waitForShownPictures();
}

void closeForOpen()
{
    bench().window().closePreset();
    bench().window().pictures().forgetPictures();
    bench().settle();
}

void open(benchmark::State& state, Icons icons)
{
    const QString path = bench().presetPath(items(state), icons);
    setFilter(QString());
    bool picturesIn = true;
    timeEach(state, closeForOpen, [&] { picturesIn = openShown(path) && picturesIn; });
    if (!picturesIn)
        state.SkipWithError("the shown pictures did not come in");
    reportShown(state);
}

void BM_Open(benchmark::State& state)
{
    open(state, Icons::Mixed);
}

// The same items with a 32 px picture file of their own each, against the
// same items sharing 40 pictures, opened in turns so that both see the same
// state of the machine and of the memory allocator. The time is that of the
// own pictures; the counters shared_ms and ratio give the reference.
void BM_OpenOwnIcons(benchmark::State& state)
{
    const QString own = bench().presetPath(items(state), Icons::Own32);
    const QString shared = bench().presetPath(items(state), Icons::Shared);
    setFilter(QString());
    bool picturesIn = true;
    double ownMs = 0;
    double sharedMs = 0;
    double ownCpu = 0;
    double sharedCpu = 0;
    std::int64_t round = 0;
    // Adds the wall and processor time of one open to `ms` and `cpu`.
    auto timed = [&](const QString& path, double& ms, double& cpu) {
        closeForOpen();
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        picturesIn = openShown(path) && picturesIn;
        const double spent = millisecondsSince(start);
        cpu += (cpuSeconds() - cpuStart) * 1e3;
        ms += spent;
        return spent;
    };
    for (auto _ : state) {
        // Which goes first alternates.
        if (round++ % 2 == 0)
            timed(shared, sharedMs, sharedCpu);
        state.SetIterationTime(timed(own, ownMs, ownCpu) / 1e3);
        if (round % 2 == 0)
            timed(shared, sharedMs, sharedCpu);
    }
    if (!picturesIn)
        state.SkipWithError("the shown pictures did not come in");
    state.counters["cpu_ms"] = benchmark::Counter(ownCpu, benchmark::Counter::kAvgIterations);
    state.counters["shared_ms"] = benchmark::Counter(sharedMs, benchmark::Counter::kAvgIterations);
    state.counters["shared_cpu_ms"] = benchmark::Counter(sharedCpu, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = sharedMs > 0 ? ownMs / sharedMs : 0;
    reportShown(state);
}

// Every item a 256 px picture file of its own.
void BM_OpenOwnLargeIcons(benchmark::State& state)
{
    open(state, Icons::Own256);
}

void BM_ReadParse(benchmark::State& state)
{
    const QString path = bench().presetPath(items(state));
    timeEach(state, [] {}, [&] { benchmark::DoNotOptimize(tvk::presetfile::read(path)); });
}

// The reading alone of the items with a picture of their own each, and of the
// same items sharing 40: every icon path of the first is a text of its own.
void BM_ReadParseIcons(benchmark::State& state, Icons icons)
{
    const QString path = bench().presetPath(items(state), icons);
    timeEach(state, [] {}, [&] { benchmark::DoNotOptimize(tvk::presetfile::read(path)); });
}

// The same file through the product's streaming reader and through Qt's JSON
// document classes, text already in memory.
void BM_ParseStreaming(benchmark::State& state)
{
    const QByteArray data = fileBytes(bench().presetPath(items(state)));
    timeEach(state, [] {}, [&] { benchmark::DoNotOptimize(tvk::presetfile::parse(data, QStringLiteral("bench"))); });
}

void BM_ParseQtJson(benchmark::State& state)
{
    const QByteArray data = fileBytes(bench().presetPath(items(state)));
    timeEach(state, [] {}, [&] { benchmark::DoNotOptimize(readWithQtJson(data)); });
}

void BM_CreateItems(benchmark::State& state)
{
    const QList<tvk::ItemRecord> records = tvk::presetfile::read(bench().presetPath(items(state)));
    QList<QStandardItem*> rows;
    timeEach(
        state, [&] { qDeleteAll(rows); rows.clear(); },
        [&] {
            tvk::tarvisk& window = bench().window();
            for (const tvk::ItemRecord& r : records)
                rows.append(window.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path,
                                              r.program_code, r.description));
        });
    qDeleteAll(rows);
}

// ---- save -------------------------------------------------------------------

void checkSavedBytes(benchmark::State& state, const QString& written)
{
    if (fileBytes(written) != presetgen::presetBytes(presetgen::records(items(state))))
        state.SkipWithError("the saved file differs from the format");
}

void BM_SaveWrite(benchmark::State& state)
{
    bench().ensureOpen(items(state));
    const QString target = bench().presetFolder() + QStringLiteral("/../saved.tvk.out");
    timeEach(state, [] {}, [&] { tvk::presetfile::write(target, modelRecords()); });
    checkSavedBytes(state, target);
}

void BM_SaveCommand(benchmark::State& state)
{
    bench().ensureOpen(items(state));
    const QString path = bench().presetPath(items(state));
    timeEach(
        state, [] {},
        [&] {
            bench().window().savePreset(path);
            bench().settle();
        });
    checkSavedBytes(state, path);
}

// ---- filter -----------------------------------------------------------------

void filterKey(benchmark::State& state, const QString& before, Qt::Key key)
{
    bench().ensureOpen(items(state));
    timeEach(
        state, [&] { setFilter(before); },
        [&] {
            QTest::keyClick(&filterField(), key);
            bench().settle();
        });
    reportShown(state);
    setFilter(QString());
}

void BM_FilterFirstKey(benchmark::State& state)
{
    filterKey(state, QString(), Qt::Key_E);
}

void BM_FilterNarrow(benchmark::State& state)
{
    filterKey(state, QStringLiteral("ex"), Qt::Key_P);
}

void BM_FilterWiden(benchmark::State& state)
{
    filterKey(state, QStringLiteral("exp"), Qt::Key_Backspace);
}

void BM_FilterClear(benchmark::State& state)
{
    bench().ensureOpen(items(state));
    timeEach(
        state, [] { setFilter(QStringLiteral("exp")); },
        [] {
            filterField().clear(); // what the field's clear button does
            bench().settle();
        });
    reportShown(state);
}

// ---- view mode --------------------------------------------------------------

void switchMode(benchmark::State& state, bool toIcons)
{
    bench().ensureOpen(items(state));
    const tvk::WindowWidgets& widgets = bench().window().widgets();
    QAbstractButton* from = toIcons ? widgets.displayListBtn : widgets.displayIconBtn;
    QAbstractButton* to = toIcons ? widgets.displayIconBtn : widgets.displayListBtn;
    timeEach(
        state,
        [&] {
            from->click();
            bench().settle();
        },
        [&] {
            to->click();
            bench().settle();
        });
    widgets.displayListBtn->click();
    bench().settle();
}

void BM_SwitchToIcons(benchmark::State& state)
{
    switchMode(state, true);
}

void BM_SwitchToList(benchmark::State& state)
{
    switchMode(state, false);
}

// ---- scroll -----------------------------------------------------------------

// One page down through the scroll bar, as a click in its groove: the time
// until the list is painted again (pictures not yet decoded leave their
// place empty). Between steps, untimed, the page's pictures come in, as
// while the user reads it; the counter pictures_ms is the time from the step
// to the page painted with its pictures.
void scrollPages(benchmark::State& state, Icons icons)
{
    bench().ensureOpen(items(state), icons);
    QScrollBar& bar = *bench().list().verticalScrollBar();
    bar.setValue(0);
    bool picturesIn = bench().waitForShownPictures();
    double cpu = 0;
    double worst = 0;
    double picturesMs = 0;
    for (auto _ : state) {
        if (bar.value() >= bar.maximum()) {
            bar.setValue(0);
            picturesIn = bench().waitForShownPictures() && picturesIn;
        }
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        bench().settle();
        const double spent = millisecondsSince(start);
        cpu += cpuSeconds() - cpuStart;
        state.SetIterationTime(spent / 1e3);
        worst = std::max(worst, spent);
        picturesIn = bench().waitForShownPictures() && picturesIn;
        picturesMs += millisecondsSince(start);
    }
    if (!picturesIn)
        state.SkipWithError("the shown pictures did not come in");
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["max_ms"] = worst;
    state.counters["pictures_ms"] = benchmark::Counter(picturesMs, benchmark::Counter::kAvgIterations);
    bar.setValue(0);
    bench().settle();
}

void BM_ScrollPageSharedIcons(benchmark::State& state)
{
    scrollPages(state, Icons::Shared);
}

void BM_ScrollPageOwnIcons(benchmark::State& state)
{
    scrollPages(state, Icons::Own32);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// Units for a benchmark given its sizes itself.
void oneSize(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_OpenOwnIcons)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenOwnLargeIcons)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadParse)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadParseIcons, Own, Icons::Own32)->Arg(100000)->Apply(oneSize);
BENCHMARK_CAPTURE(BM_ReadParseIcons, Shared, Icons::Shared)->Arg(100000)->Apply(oneSize);
BENCHMARK(BM_ParseStreaming)->Apply(sizes);
BENCHMARK(BM_ParseQtJson)->Apply(sizes);
BENCHMARK(BM_CreateItems)->Apply(sizes);
BENCHMARK(BM_SaveWrite)->Apply(sizes);
BENCHMARK(BM_SaveCommand)->Apply(sizes);
BENCHMARK(BM_FilterFirstKey)->Apply(sizes);
BENCHMARK(BM_FilterNarrow)->Apply(sizes);
BENCHMARK(BM_FilterWiden)->Apply(sizes);
BENCHMARK(BM_FilterClear)->Apply(sizes);
BENCHMARK(BM_SwitchToIcons)->Apply(sizes);
BENCHMARK(BM_SwitchToList)->Apply(sizes);
BENCHMARK(BM_ScrollPageSharedIcons)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScrollPageOwnIcons)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedWindow.reset();
    return 0;
}
