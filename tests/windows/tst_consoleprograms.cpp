// Where a started child's input and output go: a console program keeps the
// console window of its own, a Windows program and the hidden interpreter of
// batch files write to the run's log. Each run is recorded either way. The
// children are real programs (consoleprobe.cpp, built once for each
// subsystem) and real batch files.

#include "TestEnvironment.h"
#include "execution/ProcessRunners.h"
#include "execution/RunLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvk::RunRecord;

namespace {

constexpr int deadlineMs = 60000;

} // namespace

class TestConsolePrograms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outputGoesWhereTheChildCanShowIt_data();
    void outputGoesWhereTheChildCanShowIt();
};

void TestConsolePrograms::outputGoesWhereTheChildCanShowIt_data()
{
    QTest::addColumn<QString>("program"); // a probe beside this test, or "batch"
    QTest::addColumn<QByteArray>("output"); // what the child notes about its standard output
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("status");
    QTest::newRow("console program keeps its own console")
        << QStringLiteral("tvk_console_probe.exe") << QByteArray("console") << QByteArray() << 7;
    QTest::newRow("Windows program writes to the log")
        << QStringLiteral("tvk_window_probe.exe") << QByteArray("no console") << QByteArray("probe output") << 7;
    QTest::newRow("batch file in its hidden console writes to the log")
        << QStringLiteral("batch") << QByteArray() << QByteArray("from the batch file") << 2;
}

void TestConsolePrograms::outputGoesWhereTheChildCanShowIt()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, log);
    QFETCH(int, status);
    QTemporaryDir dir;
    tvk::RunLog runs(dir.filePath(QStringLiteral("runs")));
    tvk::ProcessRunners runners(runs);
    QSignalSpy ended(&runs, &tvk::RunLog::runEnded);

    const QString folder = dir.filePath(QStringLiteral("my tools"));
    QVERIFY(QDir().mkpath(folder));
    QString path;
    if (program == QLatin1String("batch")) {
        path = folder + QStringLiteral("/job.bat");
        testenv::writeFile(path, "@echo from the batch file\r\n@exit /b 2\r\n");
        QVERIFY(runners.runBatchFile(path));
    } else {
        path = folder + QLatin1Char('/') + program;
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, path));
        QVERIFY(runners.runProgram(path));
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);

    const RunRecord run = ended.first().first().value<RunRecord>();
    QCOMPARE(run.state, RunRecord::State::Exited);
    QCOMPARE(run.code, status);
    QVERIFY2(run.command.contains(QDir::toNativeSeparators(path)), qPrintable(run.command));
    QVERIFY(run.started.isValid());
    if (!output.isEmpty())
        QCOMPARE(testenv::readFile(folder + QStringLiteral("/output.txt")), output);
    QCOMPARE(testenv::readFile(run.logPath).trimmed(), log);
    // The record on disk says the same.
    const QList<RunRecord> recent = runs.recent(1);
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent.first().command, run.command);
    QCOMPARE(recent.first().state, RunRecord::State::Exited);
    QCOMPARE(recent.first().code, status);
    QCOMPARE(recent.first().started, run.started);
}

QTEST_GUILESS_MAIN(TestConsolePrograms)
#include "tst_consoleprograms.moc"
