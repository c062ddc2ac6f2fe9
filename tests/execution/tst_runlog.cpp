// The run record: real children started through the platform layer, each
// with its log and record file; what survives the log's owner; pruning.

#include "TestEnvironment.h"
#include "execution/LogTail.h"
#include "execution/ProcessLauncher.h"
#include "execution/RecentRunsMenu.h"
#include "execution/RunLog.h"
#include "execution/RunRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using tvk::RunLog;
using tvk::RunRecord;
using State = tvk::RunRecord::State;

namespace {

// The waits poll and return as soon as their condition holds, so this generous limit costs time
// only when a test fails.
constexpr int deadlineMs = 30000;

// Reads the record as raw bytes instead of parsing it, so that a test can count lines which the
// parser would merge, such as a second end.
QByteArray recordText(const RunLog& log, const RunRecord& run)
{
    return testenv::readFile(log.folder() + QLatin1Char('/') + run.id + QStringLiteral(".run"));
}

// Record and log files of an earlier run, written as the product writes them.
void writeRun(const QString& folder, const QString& id, const QByteArray& record, qint64 logBytes = 0)
{
    testenv::writeFile(folder + QLatin1Char('/') + id + QStringLiteral(".run"), record);
    // The size matters only to pruning, which weighs runs in bytes. The default of 0 still creates
    // an empty log beside the record.
    testenv::writeFile(folder + QLatin1Char('/') + id + QStringLiteral(".log"), QByteArray(logBytes, 'x'));
}

} // namespace

// Lets the enum pass through QTest's data tables, where addColumn and QFETCH handle values by
// their meta type.
Q_DECLARE_METATYPE(State)

class TestRunLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void recordFileRoundTrip_data();
    void recordFileRoundTrip();
    void endLineOfARecord_data();
    void endLineOfARecord();
    void endOfAChild_data();
    void endOfAChild();
    void aFailedStartIsRecordedAndThrown();
    void runsAreNamedByTheItemInScope();
    void muchOutputNeverBlocksTheChild();
    void orderAcrossStreams_data();
    void orderAcrossStreams();
    void childOutlivesTheLogAndItsEndIsStillRecorded();
    void earlierRunWithoutAnEnd();
    void pruning_data();
    void pruning();
    void unwritableFolderStillStarts();
    void logTail_data();
    void logTail();
    void menuEntryText_data();
    void menuEntryText();

private:
    // Runs a shell script through the platform layer, recorded in m_log.
    void runScript(const QByteArray& script, const QString& item = QStringLiteral("script"));

    // Declared before m_log, so that on destruction the log goes first and the folder it writes to
    // is removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Null after childOutlivesTheLogAndItsEndIsStillRecorded() has reset it; init() makes a new
    // one before the next test or data row.
    std::unique_ptr<RunLog> m_log;
    QString m_folder;
};

void TestRunLog::initTestCase()
{
#ifndef Q_OS_UNIX
    // A skip in initTestCase() skips every test function of the class, not just this one.
    QSKIP("the children here are shell scripts");
#endif
}

// QTest calls this before each test function and each data row, so no run recorded by one row can
// show up in the next. The records get a subfolder of their own, apart from the scripts and the
// files that the children write into m_dir.
void TestRunLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("runs"));
    m_log = std::make_unique<RunLog>(m_folder);
}

void TestRunLog::runScript(const QByteArray& script, const QString& item)
{
    // Static, so that the number grows over the whole test program. A test that starts two scripts
    // gets two files, and the second never overwrites one that a shell may still be reading.
    static int count = 0;
    const QString path = m_dir->filePath(QStringLiteral("job%1.sh").arg(++count));
    testenv::writeFile(path, script);
    m_log->record(item, [&](tvk::processlauncher::RunChannel& run) {
        // The child's working directory is m_dir, which is why scripts can use bare names such as
        // "go" or "step0.txt". The call does not wait for the child: its end comes later through
        // runEnded, so callers create their signal spies first.
        tvk::processlauncher::startThroughInterpreter(path, m_dir->path(), run);
    });
}

void TestRunLog::recordFileRoundTrip_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text"); // item, command and reason
    QTest::newRow("exited") << State::Exited << 3 << QStringLiteral("Render scene");
    // Only the first equals sign of a line separates key from value; those in the value have to
    // survive.
    QTest::newRow("signalled") << State::Signalled << 9 << QStringLiteral("a=b=c");
    // Holds a real line feed, and a carriage return followed by a literal backslash and n. Unless
    // the backslash itself is escaped too, that literal pair would be read back as a line break.
    QTest::newRow("not started, odd text") << State::CouldNotStart << 0
                                           << QStringLiteral("two\nlines\r\\n and a backslash\\ \u00e9\u4e2d");
    // Spaces at both ends must not be trimmed. This is also the row without any end line, which
    // has to read back as Running.
    QTest::newRow("running") << State::Running << 0 << QStringLiteral("  spaced  ");
    // A UTF-8 decoder may take a leading U+FEFF for a byte order mark and drop it, which would
    // shorten the text by one character.
    QTest::newRow("starting with U+FEFF") << State::Exited << 0 << QChar(0xFEFF) + QStringLiteral("Render");
    QTest::newRow("finished in the process") << State::Finished << 0 << QStringLiteral("Tidy scene");
    QTest::newRow("failed in the process") << State::Failed << 0 << QStringLiteral("name 'x'\nis not defined");
}

void TestRunLog::recordFileRoundTrip()
{
    QFETCH(State, state);
    QFETCH(int, code);
    QFETCH(QString, text);
    RunRecord run;
    // Written as 2024-05-06T07:08:09.123+01:00. Both the milliseconds and the offset from UTC have
    // to survive for the comparison below to hold.
    run.started = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::OffsetFromUTC, 3600);
    run.item = text;
    run.command = text;
    run.pid = 4242;
    run.state = state;
    run.code = code;
    // Only the two states that carry a reason get one. For the others the comparison at the end
    // expects an empty string back.
    run.reason = state == State::CouldNotStart || state == State::Failed ? text : QString();
    namespace file = tvk::runrecordfile;
    const QByteArray written = file::line("started", run.started.toString(Qt::ISODateWithMs))
        + file::line("item", run.item) + file::line("command", run.command)
        + file::line("pid", QStringLiteral("4242")) + file::endLines(run);
    // One line per key: escaped values never break a line.
    const bool withReason = state == State::CouldNotStart || state == State::Failed;
    // The four lines written above are started, item, command and pid. A running record adds
    // nothing to them, an ended one adds its end line (5), and one with a reason adds the reason
    // as well (6).
    QCOMPARE(written.count('\n'), state == State::Running ? 4 : withReason ? 6 : 5);
    const RunRecord back = file::parse(written);
    QCOMPARE(back.started, run.started);
    QCOMPARE(back.item, text);
    QCOMPARE(back.command, text);
    QCOMPARE(back.pid, qint64(4242));
    QCOMPARE(back.state, state);
    QCOMPARE(back.code, code);
    QCOMPARE(back.reason, run.reason);
}

void TestRunLog::endLineOfARecord_data()
{
    QTest::addColumn<QByteArray>("end"); // the record's end lines, as another version may write them
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("code");
    QTest::newRow("exit status") << QByteArray("end=exited 3\n") << State::Exited << 3;
    QTest::newRow("signal") << QByteArray("end=signal 9\n") << State::Signalled << 9;
    QTest::newRow("not started") << QByteArray("end=not started\n") << State::CouldNotStart << 0;
    QTest::newRow("unknown") << QByteArray("end=unknown\n") << State::Unknown << 0;
    QTest::newRow("finished") << QByteArray("end=finished\n") << State::Finished << 0;
    QTest::newRow("failed") << QByteArray("reason=bad value\nend=failed\n") << State::Failed << 0;
    // A kind that takes no number is not recognised when one follows it, so this reads as Unknown
    // and not as Failed.
    QTest::newRow("failed has no number") << QByteArray("end=failed 1\n") << State::Unknown << 0;
    // An end of no known kind has no number, even one that looks like it.
    QTest::newRow("unknown kind with a number") << QByteArray("end=signa$l 9\n") << State::Unknown << 0;
    // When the number cannot be read the whole end is unknown; the state does not stay Exited with
    // a code of 0, which would look like success.
    QTest::newRow("number that is none") << QByteArray("end=exited x\n") << State::Unknown << 0;
    // A later end replaces an earlier one completely. The 3 of the first line must not linger as
    // the code once the second line has turned out to be of an unknown kind.
    QTest::newRow("the last end counts") << QByteArray("end=exited 3\nend=paused 5\n") << State::Unknown << 0;
}

void TestRunLog::endLineOfARecord()
{
    QFETCH(QByteArray, end);
    QFETCH(State, state);
    QFETCH(int, code);
    // There is no started line here, so the parser also has to cope with a record that lacks a
    // key.
    const RunRecord run = tvk::runrecordfile::parse("item=job\ncommand=/bin/sh job.sh\npid=12\n" + end);
    QCOMPARE(run.state, state);
    QCOMPARE(run.code, code);
    // Written again as the product writes ends, it reads back the same.
    const RunRecord again = tvk::runrecordfile::parse(tvk::runrecordfile::endLines(run));
    QCOMPARE(again.state, state);
    QCOMPARE(again.code, code);
}

void TestRunLog::endOfAChild_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("failed");
    QTest::newRow("success") << QByteArray("echo fine\n") << State::Exited << 0 << false;
    QTest::newRow("exit status") << QByteArray("echo bad input >&2\nexit 3\n") << State::Exited << 3 << true;
    // The shell sends signal 9 to itself. That signal cannot be caught, so the child ends by the
    // signal and has no exit status; the code is then the signal's number.
    QTest::newRow("killed") << QByteArray("kill -9 $$\n") << State::Signalled << 9 << true;
}

void TestRunLog::endOfAChild()
{
    QFETCH(QByteArray, script);
    QFETCH(State, state);
    QFETCH(int, code);
    QFETCH(bool, failed);
    // Both spies exist before the child starts, so even a child that ends at once cannot slip past
    // them.
    QSignalSpy ended(m_log.get(), &RunLog::runEnded);
    QSignalSpy failures(m_log.get(), &RunLog::runFailed);
    runScript(script, QStringLiteral("Render scene"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);
    const auto run = ended[0][0].value<RunRecord>();
    QCOMPARE(run.state, state);
    QCOMPARE(run.code, code);
    QCOMPARE(run.item, QStringLiteral("Render scene"));
    // A non-zero exit status and a signal both count as failures. Success must leave this at 0,
    // although runEnded is emitted in every case.
    QCOMPARE(failures.size(), failed ? 1 : 0);
    // The same on disk, as the next session reads it.
    const QList<RunRecord> recent = m_log->recent(5);
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent[0].state, state);
    QCOMPARE(recent[0].code, code);
    // The script has no interpreter line of its own, and the recorded command shows that it was
    // handed to /bin/sh.
    QVERIFY2(recent[0].command.startsWith(QStringLiteral("/bin/sh ")), qPrintable(recent[0].command));
    QVERIFY(recent[0].pid > 0);
    // The end must be written exactly once. The parser would hide a duplicate, since it lets the
    // last end win, so the raw text is counted.
    QCOMPARE(recordText(*m_log, run).count("end="), 1);
    // The script wrote this to standard error, so the log has to take that stream too. Asking for
    // five lines of a log that holds one gives just the one.
    if (state == State::Exited && code == 3)
        QCOMPARE(tvk::logtail::lastLines(run.logPath, 5), QStringList{QStringLiteral("bad input")});
}

void TestRunLog::aFailedStartIsRecordedAndThrown()
{
    QSignalSpy failures(m_log.get(), &RunLog::runFailed);
    const QString missing = m_dir->filePath(QStringLiteral("gone"));
    // The start fails inside the callback; record() has to note the failure and still pass the
    // exception on to its caller.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_log->record(QStringLiteral("Gone"), [&](auto& run) {
        tvk::processlauncher::startProgram(missing, m_dir->path(), run);
    }));
    // Checked without waiting: the signal has already been emitted by the time the exception
    // leaves record().
    QCOMPARE(failures.size(), 1);
    const auto run = failures[0][0].value<RunRecord>();
    QCOMPARE(run.state, State::CouldNotStart);
    QCOMPARE(run.item, QStringLiteral("Gone"));
    // This is the system's own message for a missing file, so the reason has to carry the cause
    // and not just say that the start failed.
    QVERIFY2(run.reason.contains(QStringLiteral("No such file")), qPrintable(run.reason));
    QVERIFY2(run.command.contains(missing), qPrintable(run.command));
    const QList<RunRecord> recent = m_log->recent(5);
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent[0].state, State::CouldNotStart);
    QCOMPARE(recent[0].reason, run.reason);
    QVERIFY(recent[0].failed());
}

void TestRunLog::runsAreNamedByTheItemInScope()
{
    QSignalSpy ended(m_log.get(), &RunLog::runEnded);
    {
        // While the scope lives, its name takes precedence over the item passed to record(). The
        // braces end it before the second script, which therefore keeps the name it was given.
        const RunLog::ItemScope scope(*m_log, QStringLiteral("From the list"));
        runScript("true\n", QStringLiteral("file name"));
    }
    runScript("true\n", QStringLiteral("file name"));
    // The two children may end in either order, so the test waits for both and then looks at
    // recent(), which lists the newest start first, rather than at the order of the signals.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, deadlineMs);
    const QList<RunRecord> recent = m_log->recent(5);
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent[0].item, QStringLiteral("file name"));
    QCOMPARE(recent[1].item, QStringLiteral("From the list"));
}

void TestRunLog::muchOutputNeverBlocksTheChild()
{
    // Far beyond any pipe's buffer, on both streams; nobody reads anything
    // while the child runs.
    QSignalSpy ended(m_log.get(), &RunLog::runEnded);
    runScript("i=0\nwhile [ $i -lt 4000 ]; do\n"
              "  echo \"out $i ................................................................................\"\n"
              "  echo \"err $i ................................................................................\" >&2\n"
              "  i=$((i+1))\ndone\necho last words >&2\n");
    // If the pipes were not drained while the child runs, its echo would block as soon as one was
    // full, and this wait would time out.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);
    const auto run = ended[0][0].value<RunRecord>();
    QCOMPARE(run.state, State::Exited);
    QCOMPARE(run.code, 0);
    // Every line of both streams (about 700 KB), each whole and in its own
    // stream's order; how the two interleave is up to the pipes here.
    const QList<QByteArray> lines = testenv::readFile(run.logPath).split('\n');
    // 4000 lines from each stream, one for the last words, and the empty piece that split() yields
    // after the final line break: 8002.
    QCOMPARE(lines.size(), qsizetype(2 * 4000 + 1 + 1));
    QCOMPARE(lines.last(), QByteArray());
    const QByteArray dots(80, '.');
    QList<QByteArray> expected[2];
    for (int i = 0; i < 4000; ++i) {
        expected[0].append("out " + QByteArray::number(i) + ' ' + dots);
        expected[1].append("err " + QByteArray::number(i) + ' ' + dots);
    }
    expected[1].append("last words");
    QList<QByteArray> seen[2];
    // Sorts the lines back by stream, dropping the empty last piece. Whatever does not begin with
    // "out " counts as error output, so a line spliced from both streams ends up in a list where
    // it matches nothing.
    for (const QByteArray& line : lines.first(lines.size() - 1))
        seen[line.startsWith("out ") ? 0 : 1].append(line);
    QCOMPARE(seen[0], expected[0]);
    QCOMPARE(seen[1], expected[1]);
}

void TestRunLog::orderAcrossStreams_data()
{
    // What the child writes, step by step: each step's text on its stream
    // (1 standard output, 2 error), and the next step only once the watcher
    // has taken all of it from the pipe.
    QTest::addColumn<QList<int>>("streams");
    // Runs parallel to the streams column: text i goes to stream i, so both lists need the same
    // length.
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QByteArray>("log");
    QByteArray many[2];
    for (int i = 0; i < 4000; ++i) {
        many[0] += "out " + QByteArray::number(i) + ' ' + QByteArray(80, '.') + '\n';
        many[1] += "err " + QByteArray::number(i) + ' ' + QByteArray(80, '.') + '\n';
    }
    // Far more than a pipe holds: the child waits for the watcher several
    // times before it is done with the first stream.
    QTest::newRow("lines on output, then error")
        << QList<int>{1, 2} << QByteArrayList{many[0], "last words\n"} << many[0] + "last words\n";
    QTest::newRow("lines on error, then output")
        << QList<int>{2, 1} << QByteArrayList{many[1], "last words\n"} << many[1] + "last words\n";
    // Unfinished lines: one that the other stream's output follows is ended
    // there, so that the two never share a line.
    QTest::newRow("prompt on error, then on output")
        << QList<int>{2, 1} << QByteArrayList{"Continue? ", "Progress "} << QByteArray("Continue? \nProgress ");
    QTest::newRow("prompt on output, then on error")
        << QList<int>{1, 2} << QByteArrayList{"Progress ", "Continue? "} << QByteArray("Progress \nContinue? ");
    QTest::newRow("prompt on error, then lines on output")
        << QList<int>{2, 1} << QByteArrayList{"Continue? ", many[0]} << "Continue? \n" + many[0];
    // The break is put in after "frame 1" when the warning arrives. The rest of the cut line then
    // starts a line of its own and keeps its leading space.
    QTest::newRow("a line cut by the other stream")
        << QList<int>{1, 2, 1} << QByteArrayList{"Rendering frame 1", "warning: no lights\n", " done\n"}
        << QByteArray("Rendering frame 1\nwarning: no lights\n done\n");
    // The counterpart of the row above: when the same stream goes on, no break may be put in, even
    // though the two pieces arrive separately.
    QTest::newRow("a line continued on its own stream")
        << QList<int>{1, 1, 2} << QByteArrayList{"Rendering frame 1", " done\n", "warning: no lights\n"}
        << QByteArray("Rendering frame 1 done\nwarning: no lights\n");
}

void TestRunLog::orderAcrossStreams()
{
    QFETCH(QList<int>, streams);
    QFETCH(QByteArrayList, texts);
    QFETCH(QByteArray, log);
    // The child learns that the watcher has taken its output when the pipe
    // holds nothing more (FIONREAD on the pipe's writing end).
    QByteArray script = "#!/usr/bin/env python3\n"
                        "import fcntl, os, struct, termios, time\n"
                        "def step(fd, name):\n"
                        "    data = open(name, 'rb').read()\n"
                        "    while data:\n"
                        "        data = data[os.write(fd, data):]\n"
                        "    deadline = time.monotonic() + 60\n"
                        "    while struct.unpack('i', fcntl.ioctl(fd, termios.FIONREAD, bytes(4)))[0] > 0:\n"
                        "        if time.monotonic() > deadline:\n"
                        "            raise SystemExit('the watcher never took the output')\n"
                        "        time.sleep(0.002)\n";
    for (qsizetype i = 0; i < streams.size(); ++i) {
        const QByteArray name = "step" + QByteArray::number(i) + ".txt";
        // The texts go through files, so that none of their line breaks or quotes need escaping in
        // the generated Python. For stream 1 as the first step, the script gets the line step(1,
        // 'step0.txt').
        testenv::writeFile(m_dir->filePath(QString::fromLatin1(name)), texts[i]);
        script += "step(" + QByteArray::number(streams[i]) + ", '" + name + "')\n";
    }
    QSignalSpy ended(m_log.get(), &RunLog::runEnded);
    // The file is still named .sh, so it is the interpreter line at its top that has to get it run
    // by Python.
    runScript(script);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);
    const auto run = ended[0][0].value<RunRecord>();
    QCOMPARE(run.state, State::Exited);
    // If a step in the child gives up waiting, its SystemExit with a message makes the exit status
    // 1, which shows here before the logs are compared.
    QCOMPARE(run.code, 0);
    const QByteArray written = testenv::readFile(run.logPath);
    if (written != log) {
        // Where it went wrong, rather than two long texts.
        qsizetype at = 0;
        while (at < written.size() && at < log.size() && written[at] == log[at])
            ++at;
        // Up to 30 bytes before the difference and 60 in all: a difference at byte 100 shows bytes
        // 70 to 129, and one at byte 10 starts at 0. If one text is the beginning of the other,
        // the difference lies at the shorter one's end.
        const qsizetype from = qMax<qsizetype>(0, at - 30);
        // The two excerpts go into a single arg() call, so that a percent sign with a digit in the
        // first is not taken for a placeholder when the second is filled in.
        QFAIL(qPrintable(QStringLiteral("the log differs at byte %1 of %2 (%3 expected): \"%4\" against \"%5\"")
                             .arg(at)
                             .arg(written.size())
                             .arg(log.size())
                             .arg(QString::fromUtf8(written.mid(from, 60)), QString::fromUtf8(log.mid(from, 60)))));
    }
}

void TestRunLog::childOutlivesTheLogAndItsEndIsStillRecorded()
{
    // The child waits for a file that the test writes only after the log
    // (the window's, in the product) has gone.
    const QString go = m_dir->filePath(QStringLiteral("go"));
    runScript("while [ ! -e go ]; do sleep 0.02; done\necho still here > survived.txt\nexit 4\n",
              QStringLiteral("Long job"));
    // value(0) on an empty list gives a default record instead of reading out of range, so a
    // missing run shows up as a failed comparison.
    const RunRecord run = m_log->recent(1).value(0);
    QCOMPARE(run.state, State::Running);
    QVERIFY(tvk::processlauncher::isRunning(run.pid));
    // Destroying the log must stop neither the child nor the watcher that records its end; the
    // rest of the test depends on both.
    m_log.reset();

    QVERIFY(tvk::processlauncher::isRunning(run.pid));
    testenv::writeFile(go, "");
    // This file only proves that the child got past its loop. It exits after writing it, and the
    // end is recorded later still, hence the second wait below.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("survived.txt"))), deadlineMs);
    // The watcher records the end although nobody listens any more.
    RunLog next(m_folder);
    QTRY_COMPARE_WITH_TIMEOUT(next.recent(1).value(0).state, State::Exited, deadlineMs);
    const RunRecord after = next.recent(1).value(0);
    QCOMPARE(after.code, 4);
    QCOMPARE(after.item, QStringLiteral("Long job"));
    QCOMPARE(after.id, run.id);
}

void TestRunLog::earlierRunWithoutAnEnd()
{
    // A process id that is surely free: above the kernel's limit.
    writeRun(m_folder, QStringLiteral("20200101-000000-000-1"),
             "started=2020-01-01T00:00:00.000Z\nitem=Lost\ncommand=x\npid=2147483000\n");
    // The test's own process id is certain to be running. Both records lack an end, so it is the
    // process id that makes this one Running and the other Unknown.
    writeRun(m_folder, QStringLiteral("20200101-000000-000-2"),
             "started=2020-01-01T00:00:00.000Z\nitem=Alive\ncommand=x\npid="
                 + QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    const QList<RunRecord> recent = m_log->recent(5);
    QCOMPARE(recent.size(), 2);
    // Both records give the same start time; the higher number at the end of the id puts this one
    // first.
    QCOMPARE(recent[0].item, QStringLiteral("Alive"));
    QCOMPARE(recent[0].state, State::Running);
    QCOMPARE(recent[1].item, QStringLiteral("Lost"));
    QCOMPARE(recent[1].state, State::Unknown);
    // An unknown end is not reported as a failure, since nothing shows that the run went wrong.
    QVERIFY(!recent[1].failed());
}

void TestRunLog::pruning_data()
{
    QTest::addColumn<int>("maxRuns");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("kept"); // of the five earlier runs, the newest ones
    QTest::newRow("within both limits") << 10 << qint64(1 << 20) << 5;
    // The limit includes the run that the test itself starts, so 3 leaves room for two of the
    // earlier ones.
    QTest::newRow("count") << 3 << qint64(1 << 20) << 2;
    // Each earlier log has 1000 bytes and the new run prints nothing. Three fit into 3500, a
    // fourth would make 4000; the spare 500 keep small extras from changing the result.
    QTest::newRow("size") << 10 << qint64(3500) << 3;
    QTest::newRow("the newest run stays") << 1 << qint64(1) << 0;
}

void TestRunLog::pruning()
{
    QFETCH(int, maxRuns);
    QFETCH(qint64, maxBytes);
    QFETCH(int, kept);
    for (int i = 1; i <= 5; ++i)
        writeRun(m_folder, QStringLiteral("20200101-000000-000-%1").arg(i), "item=old\nend=exited 0\n", 1000);
    // A log whose record is gone goes with the rest.
    testenv::writeFile(m_folder + QStringLiteral("/20190101-000000-000-1.log"), QByteArray(10, 'x'));
    // Replaces the log from init() with one that has the row's limits. The spy has to be created
    // afterwards, as it would otherwise watch the old object.
    m_log = std::make_unique<RunLog>(m_folder, tvk::RunLogLimits{maxRuns, maxBytes});
    QSignalSpy ended(m_log.get(), &RunLog::runEnded);
    runScript("true\n");
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);

    // Newest first, as recent() lists them: the new run, then the earlier ones downwards from 5.
    // With kept = 2 these are 5 and 4; with 0 the loop adds none.
    QStringList expected{ended[0][0].value<RunRecord>().id};
    for (int i = 5; i > 5 - kept; --i)
        expected.append(QStringLiteral("20200101-000000-000-%1").arg(i));
    QStringList ids;
    for (const RunRecord& run : m_log->recent(100))
        ids.append(run.id);
    QCOMPARE(ids, expected);
    const QStringList logs = QDir(m_folder).entryList({QStringLiteral("*.log")}, QDir::Files);
    // One log for each kept run and no more, which also shows that the log without a record has
    // gone.
    QCOMPARE(logs.size(), expected.size());
}

void TestRunLog::unwritableFolderStillStarts()
{
    // A file where the folder should be: nothing can be recorded, but the
    // child still runs, with the launcher's own output.
    testenv::writeFile(m_dir->filePath(QStringLiteral("blocked")), "");
    RunLog log(m_dir->filePath(QStringLiteral("blocked/runs")));
    const QString path = m_dir->filePath(QStringLiteral("job.sh"));
    testenv::writeFile(path, "echo ran > ran.txt\n");
    // An exception from record() would fail the test here: being unable to record must not keep
    // the child from starting.
    log.record(QStringLiteral("job"), [&](tvk::processlauncher::RunChannel& run) {
        tvk::processlauncher::startThroughInterpreter(path, m_dir->path(), run);
    });
    // The child's own file is the evidence that it ran, since there is no record to consult.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("ran.txt"))), deadlineMs);
    QVERIFY(log.recent(5).isEmpty());
}

void TestRunLog::logTail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << 3 << QStringList();
    // The count applies to lines with visible text, and the result runs from older to newer. If
    // blank lines counted, "two" would be missing here.
    QTest::newRow("blank lines and CR LF skipped")
        << QByteArray("one\r\ntwo\r\n\r\n   \nthree\n\n\n") << 2
        << QStringList{QStringLiteral("two"), QStringLiteral("three")};
    QTest::newRow("indentation kept") << QByteArray("Traceback:\n  File x\n") << 5
                                      << QStringList{QStringLiteral("Traceback:"), QStringLiteral("  File x")};
    // 500 characters become 199 and an ellipsis, 200 in all.
    QTest::newRow("long line shortened")
        << QByteArray(500, 'a') << 1 << QStringList{QString(199, QLatin1Char('a')) + QChar(0x2026)};
    // Only the end of a big file is read; its first, cut line is dropped.
    QTest::newRow("big file") << QByteArray(100000, 'b') + "\nend\n" << 3 << QStringList{QStringLiteral("end")};
}

void TestRunLog::logTail()
{
    QFETCH(QByteArray, content);
    QFETCH(int, count);
    QFETCH(QStringList, lines);
    const QString path = m_dir->filePath(QStringLiteral("some.log"));
    testenv::writeFile(path, content);
    QCOMPARE(tvk::logtail::lastLines(path, count), lines);
    // A missing file gives an empty list, just as an empty one does, so callers need no check of
    // their own.
    QCOMPARE(tvk::logtail::lastLines(m_dir->filePath(QStringLiteral("missing.log")), count), QStringList());
}

void TestRunLog::menuEntryText_data()
{
    // The current date is passed in rather than taken from the clock, so the rows give the same
    // result on any day.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    const QDate day(2024, 5, 6);
    QTest::newRow("today") << day << QStringLiteral("Render")
                           << QStringLiteral("14:02:07  Render \u2014 exit status 3");
    // Seen a day later, the entry shows the date and drops the seconds.
    QTest::newRow("another day") << day.addDays(1) << QStringLiteral("Render")
                                 << QStringLiteral("2024-05-06 14:02  Render \u2014 exit status 3");
    // Menus take a single ampersand as the mark of a shortcut key; doubled, it is shown as itself.
    QTest::newRow("ampersand") << day << QStringLiteral("Cut & paste")
                               << QStringLiteral("14:02:07  Cut && paste \u2014 exit status 3");
    // An entry is one line; a tab would start a menu's shortcut column.
    QTest::newRow("line breaks") << day << QStringLiteral("two\nlines\r\nand\u2028more")
                                 << QStringLiteral("14:02:07  two lines  and more \u2014 exit status 3");
    // Only the escape character itself becomes a space; the printable rest of the colour sequence
    // stays as text.
    QTest::newRow("tab and control characters") << day << QStringLiteral("a\tb\x1b[31mc")
                                                << QStringLiteral("14:02:07  a b [31mc \u2014 exit status 3");
}

void TestRunLog::menuEntryText()
{
    QFETCH(QDate, today);
    QFETCH(QString, item);
    QFETCH(QString, text);
    RunRecord run;
    run.started = QDateTime(QDate(2024, 5, 6), QTime(14, 2, 7));
    run.item = item;
    run.state = State::Exited;
    run.code = 3;
    QCOMPARE(tvk::recentruns::entryText(run, today), text);
}

// Runs the tests with a QCoreApplication: the signals and timed waits need an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestRunLog)
#include "tst_runlog.moc"
