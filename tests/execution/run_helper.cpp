// A launcher that runs one batch file as tarvisk does, for tst_runoutput:
//
//   tvk_run_helper RUNS_FOLDER SCRIPT FOLDER
//
// Starts SCRIPT in FOLDER through the run log in RUNS_FOLDER, then stays
// until its standard input ends. Its standard output and error are the
// launcher's own, which the run's output is to reach.

#include "execution/ProcessLauncher.h"
#include "execution/RunLog.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    tvk::RunLog log(QString::fromLocal8Bit(argv[1]));
    const QString script = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    try {
        log.record(QStringLiteral("output"), [&](tvk::processlauncher::RunChannel& run) {
            tvk::processlauncher::startThroughInterpreter(script, folder, run);
        });
    } catch (const std::exception&) {
        return 3;
    }
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
