// Where a batch file's output goes: its run log always, and the launcher's
// own standard output and error while the launcher is there to take them.
// The launcher is a real process (tvk_run_helper) whose streams are pipes
// read here; the batch file is a real child printing to both streams.

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int deadlineMs = 60000;
constexpr int lineCount = 100000;

// "<prefix> 1\n" … "<prefix> <lineCount>\n", as seq prints them.
QByteArray numberedLines(const QByteArray& prefix)
{
    QByteArray text;
    for (int i = 1; i <= lineCount; ++i)
        text += prefix + ' ' + QByteArray::number(i) + '\n';
    return text;
}

// The lines of `text` that start with `prefix`, in their order.
QByteArray linesStartingWith(const QByteArray& text, const QByteArray& prefix)
{
    QByteArray kept;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(prefix))
            kept += line + '\n';
    }
    return kept;
}

// The launcher, with its standard input, output and error on pipes.
class Launcher {
public:
    Launcher(const QString& runs, const QString& script, const QString& folder)
    {
        int input[2];
        int output[2];
        int errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
            qFatal("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
        const QByteArray program = TVK_RUN_HELPER;
        const QByteArray arguments[] = {QFile::encodeName(runs), QFile::encodeName(script), QFile::encodeName(folder)};
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(arguments[0].constData()),
                        const_cast<char*>(arguments[1].constData()), const_cast<char*>(arguments[2].constData()),
                        nullptr};
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0)
            qFatal("cannot start %s", program.constData());
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        m_input = input[1];
        m_streams[0].fd = output[0];
        m_streams[1].fd = errors[0];
    }
    ~Launcher()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            end();
        }
        closeInput();
        closeStreams();
    }

    // Reads from both streams until each holds what `done` asks for, or has
    // ended; false at the deadline.
    bool readUntil(const std::function<bool(const QByteArray&, const QByteArray&)>& done)
    {
        while (!done(m_streams[0].received, m_streams[1].received)) {
            pollfd fds[2];
            Stream* polled[2];
            nfds_t count = 0;
            for (Stream& stream : m_streams) {
                if (stream.fd < 0)
                    continue;
                polled[count] = &stream;
                fds[count++] = {stream.fd, POLLIN, 0};
            }
            if (count == 0)
                return false;
            if (::poll(fds, count, deadlineMs) <= 0)
                return false;
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents != 0)
                    polled[i]->readSome();
            }
        }
        return true;
    }
    bool readToEnd()
    {
        return readUntil([this](const QByteArray&, const QByteArray&) {
            return m_streams[0].fd < 0 && m_streams[1].fd < 0;
        });
    }
    const QByteArray& output() const { return m_streams[0].received; }
    const QByteArray& errors() const { return m_streams[1].received; }

    // The reader goes away: the launcher's streams lose their other end.
    void closeStreams()
    {
        for (Stream& stream : m_streams) {
            if (stream.fd >= 0)
                ::close(stream.fd);
            stream.fd = -1;
        }
    }
    // The launcher ends when its input does.
    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }
    int end()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return status;
    }

private:
    struct Stream {
        int fd = -1;
        QByteArray received;
        void readSome()
        {
            if (fd < 0)
                return;
            char buffer[65536];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                received.append(buffer, got);
            } else if (got == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    };

    pid_t m_pid = 0;
    int m_input = -1;
    Stream m_streams[2];
};

} // namespace

class TestRunOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void outputGoesToTheLaunchersStreamsAndTheLog();
    void launchersOutputGoesAwayMidway_data();
    void launchersOutputGoesAwayMidway();
    void readerThatStopsReadingNeverHoldsTheRunUp();

private:
    // The run's record and log, once the launcher has started the run.
    QString runFile(const QString& suffix) const;
    QByteArray recordedEnd() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_runs;
};

void TestRunOutput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_runs = m_dir->filePath(QStringLiteral("runs"));
}

QString TestRunOutput::runFile(const QString& suffix) const
{
    const QStringList records = QDir(m_runs).entryList({QStringLiteral("*.run")}, QDir::Files);
    if (records.size() != 1)
        return {};
    return m_runs + QLatin1Char('/') + records[0].chopped(4) + suffix;
}

QByteArray TestRunOutput::recordedEnd() const
{
    for (const QByteArray& line : testenv::readFile(runFile(QStringLiteral(".run"))).split('\n')) {
        if (line.startsWith("end="))
            return line.mid(4);
    }
    return {};
}

void TestRunOutput::outputGoesToTheLaunchersStreamsAndTheLog()
{
    // Both streams at once, far beyond any pipe's buffer, a line at a time
    // as a program that prints progress does: in the log, lines of the two
    // streams alternate but never mix within a line.
    const QString script = m_dir->filePath(QStringLiteral("print.sh"));
    testenv::writeFile(script, "stdbuf -oL seq -f 'out %g' " + QByteArray::number(lineCount) + " &\n"
                               "stdbuf -oL seq -f 'err %g' " + QByteArray::number(lineCount) + " >&2\nwait\n");
    const QByteArray out = numberedLines("out");
    const QByteArray err = numberedLines("err");

    Launcher launcher(m_runs, script, m_dir->path());
    QVERIFY(launcher.readUntil([&](const QByteArray& output, const QByteArray& errors) {
        return output.size() >= out.size() && errors.size() >= err.size();
    }));
    launcher.closeInput();
    QVERIFY(launcher.readToEnd());
    QVERIFY2(launcher.output() == out, launcher.output().right(200).constData());
    QVERIFY2(launcher.errors() == err, launcher.errors().right(200).constData());
    const int status = launcher.end();
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QTRY_COMPARE_WITH_TIMEOUT(recordedEnd(), QByteArray("exited 0"), deadlineMs);
    const QByteArray log = testenv::readFile(runFile(QStringLiteral(".log")));
    QCOMPARE(log.size(), out.size() + err.size());
    QVERIFY(linesStartingWith(log, "out ") == out);
    QVERIFY(linesStartingWith(log, "err ") == err);
}

void TestRunOutput::launchersOutputGoesAwayMidway_data()
{
    QTest::addColumn<bool>("launcherEnds"); // else its reader goes away
    QTest::newRow("the reader of the launcher's output goes away") << false;
    QTest::newRow("the launcher ends") << true;
}

// The batch file prints a first line to each stream, waits until the
// launcher's output has gone away, then prints much more. It must neither
// wait nor be killed for it, and its log must hold everything. (It stops
// waiting too when its folder goes, should the test fail before.)
void TestRunOutput::launchersOutputGoesAwayMidway()
{
    QFETCH(bool, launcherEnds);
    const QString script = m_dir->filePath(QStringLiteral("print.sh"));
    testenv::writeFile(script, "echo first out\necho first err >&2\n"
                               "while [ ! -e go ] && [ -e print.sh ]; do sleep 0.02; done\n"
                               "seq -f 'out %g' " + QByteArray::number(lineCount) + "\n"
                               "seq -f 'err %g' " + QByteArray::number(lineCount) + " >&2\n"
                               "echo done > done.txt\n");
    Launcher launcher(m_runs, script, m_dir->path());
    QVERIFY(launcher.readUntil([](const QByteArray& output, const QByteArray& errors) {
        return output.contains("first out\n") && errors.contains("first err\n");
    }));
    QCOMPARE(launcher.output(), QByteArray("first out\n"));
    QCOMPARE(launcher.errors(), QByteArray("first err\n"));

    if (launcherEnds) {
        launcher.closeInput();
        const int status = launcher.end();
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The batch file still waits: the end of both streams shows that
        // nothing holds them for it any more.
        QVERIFY2(launcher.readToEnd(), "the launcher's streams were kept open after it ended");
        QCOMPARE(launcher.output(), QByteArray("first out\n"));
        QCOMPARE(launcher.errors(), QByteArray("first err\n"));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("done.txt"))));
    } else {
        launcher.closeStreams();
    }
    testenv::writeFile(m_dir->filePath(QStringLiteral("go")), "");

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("done.txt"))), deadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(recordedEnd(), QByteArray("exited 0"), deadlineMs);
    const QByteArray log = testenv::readFile(runFile(QStringLiteral(".log")));
    QVERIFY(log.startsWith("first out\nfirst err\n") || log.startsWith("first err\nfirst out\n"));
    QVERIFY(linesStartingWith(log, "out ") == numberedLines("out"));
    QVERIFY(linesStartingWith(log, "err ") == numberedLines("err"));
    if (!launcherEnds) {
        launcher.closeInput();
        const int status = launcher.end();
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// Nobody reads the launcher's output while the batch file prints far more
// than a pipe and the watcher's backlog hold: the run still ends, its log
// has everything, and the reader later gets the start, then a note where
// output was left out.
void TestRunOutput::readerThatStopsReadingNeverHoldsTheRunUp()
{
    constexpr int manyLines = 800000; // about 9 MB
    const QString script = m_dir->filePath(QStringLiteral("print.sh"));
    testenv::writeFile(script, "seq -f 'out %g' " + QByteArray::number(manyLines) + "\necho done > done.txt\n");
    Launcher launcher(m_runs, script, m_dir->path());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("done.txt"))), deadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(recordedEnd(), QByteArray("exited 0"), deadlineMs);
    QByteArray all;
    for (int i = 1; i <= manyLines; ++i)
        all += "out " + QByteArray::number(i) + '\n';
    const QString logPath = runFile(QStringLiteral(".log"));
    QVERIFY(testenv::readFile(logPath) == all);

    const QByteArray note = "\n[tarvisk: output was left out here";
    QVERIFY(launcher.readUntil([&](const QByteArray& output, const QByteArray&) {
        return output.contains(note) && output.endsWith("]\n");
    }));
    const QByteArray received = launcher.output();
    const qsizetype noteAt = received.indexOf(note);
    QVERIFY(noteAt > 0);
    QVERIFY(all.startsWith(received.left(noteAt)));
    QVERIFY2(received.mid(noteAt).contains(QFile::encodeName(logPath)), received.mid(noteAt).constData());
    launcher.closeInput();
    QVERIFY(launcher.readToEnd());
    const int status = launcher.end();
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

QTEST_GUILESS_MAIN(TestRunOutput)
#include "tst_runoutput.moc"
