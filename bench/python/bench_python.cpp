// The first Python item of a session against a later one. The first pays for
// loading Python's library and the main module and for starting the embedded
// interpreter, as in the standalone program; each sample is a fresh process.
//   tvk_bench_python [RUNS]     parent: runs RUNS samples, prints medians
//   tvk_bench_python --once     one sample: "RESULT <first ms> <later ms> <python before>"
#include "BenchWindow.h"
#include "mainwindow/tarvisk.h"

#include <QApplication>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double targetExtraMs = 20;

// A small item such as artists keep: imports and a little work.
const char* const itemCode = "import os\n"
                             "import sys\n"
                             "shot = os.path.join('studio', 'shots', 'sh010')\n"
                             "names = sorted(n.upper() for n in ('cam', 'rig', 'env'))\n";

// Whether an interpreter runs, looked up by name: Python's library is only
// there once the first item has loaded it.
int pythonRunning()
{
    using IsInitialized = int (*)();
    const auto isInitialized = reinterpret_cast<IsInitialized>(dlsym(RTLD_DEFAULT, "Py_IsInitialized"));
    return isInitialized ? isInitialized() : 0;
}

double timedRun(tvk::tarvisk& window)
{
    const auto start = std::chrono::steady_clock::now();
    window._call_PythonCode(QString::fromLatin1(itemCode));
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

int sampleOnce(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchWindow bench;
    const int before = pythonRunning();
    const double first = timedRun(bench.window());
    const double later = timedRun(bench.window());
    std::fflush(stdout);
    std::printf("RESULT %.3f %.3f %d\n", first, later, before);
    return 0;
}

// For scale: the same interpreter started as a program of its own.
double pythonProcessMs()
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(TVK_PYTHON_EXECUTABLE " -c pass") != 0)
        return -1;
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int sampleMany(const char* self, int runs)
{
    std::vector<double> first;
    std::vector<double> later;
    std::vector<double> extra;
    std::vector<double> process;
    int pythonBefore = 0;
    const std::string command = std::string("'") + self + "' --once 2>/dev/null";
    for (int i = 0; i < runs; ++i) {
        FILE* child = popen(command.c_str(), "r");
        char line[256];
        bool got = false;
        while (child && std::fgets(line, sizeof line, child)) {
            double a = 0;
            double b = 0;
            int before = 0;
            if (std::sscanf(line, "RESULT %lf %lf %d", &a, &b, &before) == 3) {
                first.push_back(a);
                later.push_back(b);
                extra.push_back(a - b);
                pythonBefore += before;
                got = true;
            }
        }
        process.push_back(pythonProcessMs());
        if (!child || pclose(child) != 0 || !got) {
            std::fprintf(stderr, "tvk_bench_python: sample %d failed\n", i + 1);
            return 1;
        }
    }
    const double cost = median(extra);
    std::printf("first Python item   median %7.2f ms   (%d runs)\n", median(first), runs);
    std::printf("later Python item   median %7.2f ms\n", median(later));
    std::printf("python3 -c pass     median %7.2f ms   (a whole process, for scale)\n", median(process));
    std::printf("Python started before the first item in %d of %d runs: %s\n", pythonBefore, runs,
                pythonBefore == 0 ? "met" : "MISSED");
    std::printf("first - later       median %7.2f ms   target <= %.0f ms: %s\n", cost, targetExtraMs,
                cost <= targetExtraMs ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return sampleOnce(argc, argv);
    return sampleMany(argv[0], argc > 1 ? std::atoi(argv[1]) : 20);
}
