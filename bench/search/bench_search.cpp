// The filter's matching modes and the search over every preset, keystroke by
// keystroke, each key timed until the list is filtered, ordered and painted
// (see BenchWindow::settle):
// - BM_KeyRegexThenFuzzy/KEY/100000: the open preset of 100,000 items, one
//   key in the regular-expression mode, then the same key in fuzzy mode, in
//   turns within one run. The time is the fuzzy key's; the counters give
//   both (regex_ms, fuzzy_ms, and their processor times).
// - BM_EveryPresetKey/KEY: the same over every preset of a folder of 100
//   presets of 1,000 items.
// - BM_EveryPresetIndex/FRESH: reading the index of those presets away from
//   the interface thread, from nothing (1) or again with one preset changed
//   (0), until the results are shown; the counter gui_gap_ms is the longest
//   the interface thread went without handling its timer meanwhile.
// KEY: 0 the first key ("e" into an empty field), 1 a key that narrows ("p"
// after "ex"), 2 one that widens (Backspace after "exp").
#include "BenchWindow.h"
#include "PresetGenerator.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"
#include "search/PaletteSearch.h"
#include "search/PresetIndex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <time.h>

namespace {

constexpr int openItems = 100000;
constexpr int presetCount = 100;
constexpr int itemsPerPreset = 1000;

// Made after the application object and destroyed before it; the two never
// share a preset folder, and only one lives at a time, so that neither
// window's memory or events weigh on the other's figures.
std::unique_ptr<BenchWindow> openWindow;
std::unique_ptr<BenchWindow> everyWindow;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Spent {
    double ms = 0;
    double cpuMs = 0;
};

template <typename Action>
Spent timed(Action action)
{
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    action();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            (cpuSeconds() - cpuStart) * 1e3};
}

BenchWindow& withOpenPreset()
{
    if (!openWindow) {
        everyWindow.reset();
        openWindow = std::make_unique<BenchWindow>();
        openWindow->ensureOpen(openItems);
    }
    return *openWindow;
}

// Waits, handling events as the window does, until the index has been read
// and its results shown.
bool waitForIndex(BenchWindow& bench, int timeoutMs = 120000)
{
    tvk::PresetIndex& index = bench.window().search().index();
    QElapsedTimer clock;
    clock.start();
    while (index.isReading() || !index.snapshot()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    bench.settle();
    return true;
}

// Handles events for a while.
void quietly(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

QString presetFile(const QString& folder, int number)
{
    return folder + QStringLiteral("/search_%1.tvk").arg(number, 3, 10, QLatin1Char('0'));
}

// 100 presets of 1,000 different items each (the generator's 100,000 items
// in pieces), searched with every preset in scope.
BenchWindow& withEveryPreset()
{
    if (!everyWindow) {
        openWindow.reset();
        everyWindow = std::make_unique<BenchWindow>();
        const QString folder = everyWindow->presetFolder();
        const QList<tvk::ItemRecord> all = presetgen::records(presetCount * itemsPerPreset);
        for (int i = 0; i < presetCount; ++i)
            tvk::presetfile::write(presetFile(folder, i), all.mid(i * itemsPerPreset, itemsPerPreset));
        // The window's looks at the folder after these writes come and go
        // before anything is timed.
        quietly(1000);
        everyWindow->window().search().setScope(tvk::SearchScope::EveryPreset);
        if (!waitForIndex(*everyWindow))
            throw std::runtime_error("the index was not read");
        quietly(1000);
        if (!waitForIndex(*everyWindow))
            throw std::runtime_error("the index was not read");
    }
    return *everyWindow;
}

void setFilter(BenchWindow& bench, const QString& text)
{
    bench.window().widgets().filter->setText(text);
    bench.settle();
}

struct Key {
    QString before;
    Qt::Key key;
};

Key keyOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 1:
        return {QStringLiteral("ex"), Qt::Key_P};
    case 2:
        return {QStringLiteral("exp"), Qt::Key_Backspace};
    default:
        return {QString(), Qt::Key_E};
    }
}

// One key in each mode per round, regular expressions first.
void keysInTurns(benchmark::State& state, BenchWindow& bench)
{
    const Key key = keyOf(state);
    tvk::PaletteSearch& search = bench.window().search();
    QLineEdit* filter = bench.window().widgets().filter;
    Spent regex;
    Spent fuzzy;
    int regexShown = 0;
    int fuzzyShown = 0;
    const auto press = [&] {
        QTest::keyClick(filter, key.key);
        bench.settle();
    };
    for (auto _ : state) {
        search.setMatchMode(tvk::MatchMode::Regex);
        setFilter(bench, QString());
        setFilter(bench, key.before);
        const Spent r = timed(press);
        regexShown = bench.list().model()->rowCount();
        search.setMatchMode(tvk::MatchMode::Fuzzy);
        setFilter(bench, QString());
        setFilter(bench, key.before);
        const Spent f = timed(press);
        fuzzyShown = bench.list().model()->rowCount();
        regex.ms += r.ms;
        regex.cpuMs += r.cpuMs;
        fuzzy.ms += f.ms;
        fuzzy.cpuMs += f.cpuMs;
        state.SetIterationTime(f.ms / 1e3);
    }
    const auto average = [](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["regex_ms"] = average(regex.ms);
    state.counters["regex_cpu_ms"] = average(regex.cpuMs);
    state.counters["fuzzy_ms"] = average(fuzzy.ms);
    state.counters["fuzzy_cpu_ms"] = average(fuzzy.cpuMs);
    state.counters["regex_shown"] = regexShown;
    state.counters["fuzzy_shown"] = fuzzyShown;
    search.setMatchMode(tvk::MatchMode::Regex);
    setFilter(bench, QString());
}

void BM_KeyRegexThenFuzzy(benchmark::State& state)
{
    keysInTurns(state, withOpenPreset());
}

void BM_EveryPresetKey(benchmark::State& state)
{
    keysInTurns(state, withEveryPreset());
}

void BM_EveryPresetIndex(benchmark::State& state)
{
    BenchWindow& bench = withEveryPreset();
    tvk::PaletteSearch& search = bench.window().search();
    const bool fresh = state.range(0) == 1;
    setFilter(bench, QStringLiteral("exp"));
    double worstGap = 0;
    double cpu = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) {
            search.index().drop();
        } else {
            // Someone saved one preset: a new time, the same items.
            const QString file = presetFile(bench.presetFolder(), round++ % presetCount);
            tvk::presetfile::write(file, tvk::presetfile::read(file));
        }
        state.ResumeTiming();
        // The interface thread's timer, which a blocked thread would delay.
        QElapsedTimer sinceTick;
        sinceTick.start();
        double gap = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(1);
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        search.index().refresh();
        if (!waitForIndex(bench)) {
            state.SkipWithError("the index was not read");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += cpuSeconds() - cpuStart;
        worstGap = std::max(worstGap, gap);
        state.PauseTiming();
        // The window's own look at the changed folder, untimed.
        quietly(400);
        waitForIndex(bench);
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["gui_gap_ms"] = worstGap;
    state.counters["items"] = static_cast<double>(search.index().snapshot()->items.size());
    setFilter(bench, QString());
}

void keys(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_KeyRegexThenFuzzy)->Apply(keys);
BENCHMARK(BM_EveryPresetKey)->Apply(keys);
BENCHMARK(BM_EveryPresetIndex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    everyWindow.reset();
    openWindow.reset();
    return 0;
}
