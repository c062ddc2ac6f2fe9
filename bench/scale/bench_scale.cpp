// Scale benchmarks on generated presets of 1,000, 10,000 and 100,000 items:
// open, save, re-filter on a key press, clear the filter, switch the view
// mode. Every figure includes the view's relayout and a paint (see settle()).
#include "BenchWindow.h"
#include "PresetFile.h"
#include "PresetGenerator.h"
#include "QtJsonPresetReader.h"
#include "tarvisk.h"
#include "roles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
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

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        action();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        cpu += threadCpuSeconds() - cpuStart;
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

void BM_Open(benchmark::State& state)
{
    const QString path = bench().presetPath(items(state));
    setFilter(QString());
    timeEach(
        state,
        [&] {
            bench().window().closePreset();
            bench().settle();
        },
        [&] {
            bench().window().openPreset(path);
            bench().settle();
        });
    reportShown(state);
}

void BM_ReadParse(benchmark::State& state)
{
    const QString path = bench().presetPath(items(state));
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

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_ReadParse)->Apply(sizes);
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
