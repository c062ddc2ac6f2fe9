// Saves killed part-way, by SIGKILL to a real process: the file is the old
// or the whole new text, and nothing else is left in its folder for good.

#include "TestEnvironment.h"
#include "presets/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int deadlineMs = 60000;
constexpr int chunks = 64;
constexpr int chunkBytes = 128 * 1024;
const QByteArray oldText(1000, 'o');
const QByteArray newText(chunks * chunkBytes, 'n');
const QString presetName = QStringLiteral("big preset.tvk");

// The save helper as a child with its standard input and output on pipes.
class SaveHelper {
public:
    SaveHelper(const QString& target, bool unnamedFiles)
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            qFatal("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const QByteArray program = TVK_SAVE_HELPER;
        const QByteArray file = QFile::encodeName(target);
        const QByteArray count = QByteArray::number(chunks);
        const QByteArray size = QByteArray::number(chunkBytes);
        const char* mode = unnamedFiles ? nullptr : "no-unnamed-files";
        char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(file.constData()),
                        const_cast<char*>(count.constData()), const_cast<char*>(size.constData()),
                        const_cast<char*>(mode), nullptr};
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, environ) != 0)
            qFatal("cannot start %s", program.constData());
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~SaveHelper()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            end();
        }
        ::close(m_input);
        ::close(m_output);
    }

    // Reads the helper's lines until `wanted`; false at its end or the deadline.
    bool waitFor(const QByteArray& wanted)
    {
        for (;;) {
            const qsizetype lineEnd = m_received.indexOf('\n');
            if (lineEnd >= 0) {
                const QByteArray line = m_received.left(lineEnd);
                m_received.remove(0, lineEnd + 1);
                if (line == wanted)
                    return true;
                continue;
            }
            pollfd ready{m_output, POLLIN, 0};
            if (::poll(&ready, 1, deadlineMs) <= 0)
                return false;
            char buffer[256];
            const ssize_t got = ::read(m_output, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_received.append(buffer, got);
        }
    }
    bool sendCommit() { return ::write(m_input, "commit\n", 7) == 7; }
    void closeInput()
    {
        ::close(m_input);
        m_input = -1;
    }
    // Kills the helper; false when it had ended already.
    bool kill()
    {
        ::kill(m_pid, SIGKILL);
        const int status = end();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
    pid_t m_pid = 0;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_received;
};

// The name of a save's temporary file, which no other program's file has.
bool isSaveTemporary(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.tarvisk-save-[0-9a-f]{16}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool supportsUnnamedFiles(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Sets an entry's times `seconds` into the past, without following a link.
bool age(const QString& path, int seconds)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

class TestInterruptedSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSaveLeavesOneWholeVersionAndNoStrayFile_data();
    void killedSaveLeavesOneWholeVersionAndNoStrayFile();
    void leftoversOfKilledSavesGoAfterAnHour_data();
    void leftoversOfKilledSavesGoAfterAnHour();
};

void TestInterruptedSave::killedSaveLeavesOneWholeVersionAndNoStrayFile_data()
{
    QTest::addColumn<QByteArray>("moment"); // the helper's last line before the kill
    QTest::addColumn<bool>("unnamedFiles"); // whether the file system has them
    QTest::addColumn<QString>("expected");  // "old", "new" or "either"
    for (const bool unnamed : {true, false}) {
        const char* system = unnamed ? "unnamed files" : "no unnamed files";
        for (const char* moment : {"opened", "wrote 1", "wrote 32", "wrote 64"})
            QTest::addRow("%s, %s", system, moment) << QByteArray(moment) << unnamed << "old";
        QTest::addRow("%s, during the commit", system) << QByteArray("commit") << unnamed << "either";
        QTest::addRow("%s, committed", system) << QByteArray("committed") << unnamed << "new";
    }
}

void TestInterruptedSave::killedSaveLeavesOneWholeVersionAndNoStrayFile()
{
    QFETCH(QByteArray, moment);
    QFETCH(bool, unnamedFiles);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    if (unnamedFiles && !supportsUnnamedFiles(folder.path()))
        QSKIP("the file system of the temporary folder has no unnamed files");
    const QString target = folder.filePath(presetName);
    testenv::writeFile(target, oldText);

    {
        SaveHelper helper(target, unnamedFiles);
        const bool committing = moment == "commit" || moment == "committed";
        QVERIFY(helper.waitFor(committing ? QByteArray("wrote 64") : moment));
        if (!committing) {
            // While it writes, the new text has no name on a file system
            // that allows that; elsewhere one temporary file of its own.
            QStringList during = entriesOf(folder.path());
            QVERIFY(during.removeOne(presetName));
            if (unnamedFiles) {
                QCOMPARE(during, QStringList());
            } else {
                QCOMPARE(during.size(), 1);
                QVERIFY2(isSaveTemporary(during[0]), qPrintable(during[0]));
            }
        }
        if (committing)
            QVERIFY(helper.sendCommit());
        if (moment == "committed")
            QVERIFY(helper.waitFor(moment));
        QVERIFY2(helper.kill(), "the helper had ended before the kill");
    }

    const QByteArray content = testenv::readFile(target);
    if (expected == QLatin1String("old"))
        QVERIFY(content == oldText);
    else if (expected == QLatin1String("new"))
        QVERIFY(content == newText);
    else
        QVERIFY2(content == oldText || content == newText, qPrintable(QString::number(content.size())));

    // What is left besides the preset can only be a temporary file of a
    // save: with unnamed files none outside the instant of the commit.
    QStringList left = entriesOf(folder.path());
    left.removeOne(presetName);
    for (const QString& name : left)
        QVERIFY2(isSaveTemporary(name), qPrintable(name));
    if (unnamedFiles && moment != "commit")
        QCOMPARE(left, QStringList());
    if (!unnamedFiles && expected == QLatin1String("old"))
        QCOMPARE(left.size(), 1);

    // The next save in the folder, on the same kind of file system, removes
    // the leftovers once they are an hour old.
    for (const QString& name : left)
        QVERIFY(age(folder.filePath(name), 2 * 3600));
    SaveHelper next(target, unnamedFiles);
    QVERIFY(next.waitFor("wrote 64"));
    QVERIFY(next.sendCommit());
    QVERIFY(next.waitFor("committed"));
    next.closeInput();
    const int status = next.end();
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(entriesOf(folder.path()), QStringList{presetName});
    QVERIFY(testenv::readFile(target) == newText);
}

void TestInterruptedSave::leftoversOfKilledSavesGoAfterAnHour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder" or "link" (to a file elsewhere)
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    const QString ours = QStringLiteral(".tarvisk-save-0123456789abcdef.tmp");
    QTest::newRow("a killed save's, two hours old") << ours << "file" << 2 * 3600 << true;
    QTest::newRow("a killed save's, a year old") << ours << "file" << 365 * 24 * 3600 << true;
    // It may belong to a save still going on elsewhere.
    QTest::newRow("a save's, ten minutes old") << ours << "file" << 600 << false;
    QTest::newRow("another program's hidden temporary") << ".4072ac15.tmp"
                                                       << "file" << 2 * 3600 << false;
    QTest::newRow("capital hex digits") << ".tarvisk-save-0123456789ABCDEF.tmp"
                                        << "file" << 2 * 3600 << false;
    QTest::newRow("fifteen digits") << ".tarvisk-save-0123456789abcde.tmp"
                                    << "file" << 2 * 3600 << false;
    QTest::newRow("without the dot") << "tarvisk-save-0123456789abcdef.tmp"
                                     << "file" << 2 * 3600 << false;
    QTest::newRow("more after the suffix") << ".tarvisk-save-0123456789abcdef.tmp~"
                                           << "file" << 2 * 3600 << false;
    QTest::newRow("a preset") << "old.tvk"
                              << "file" << 2 * 3600 << false;
    QTest::newRow("a folder of that name") << ours << "folder" << 2 * 3600 << false;
    QTest::newRow("a link of that name") << ours << "link" << 2 * 3600 << false;
}

// The rule of removal: a preset save removes exactly the temporary files of
// saves in its folder that are older than an hour.
void TestInterruptedSave::leftoversOfKilledSavesGoAfterAnHour()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString path = folder.filePath(name);
    const QString linked = elsewhere.filePath(QStringLiteral("linked.txt"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("link")) {
        testenv::writeFile(linked, "kept");
        QVERIFY(QFile::link(linked, path));
    } else {
        testenv::writeFile(path, "left over");
    }
    QVERIFY(age(path, ageSeconds));
    // In a sub-folder: the folder of the save is the only one cleaned.
    const QString sub = folder.filePath(QStringLiteral("sub/") + name);
    testenv::writeFile(sub, "left over elsewhere");
    QVERIFY(age(sub, ageSeconds));

    const QString preset = folder.filePath(QStringLiteral("preset.tvk"));
    tvk::presetfile::write(preset, {testenv::record(QStringLiteral("saved"))});
    QCOMPARE(tvk::presetfile::read(preset).value(0).name, QStringLiteral("saved"));
    QCOMPARE(QFileInfo(path).isSymLink() || QFileInfo::exists(path), !removed);
    QVERIFY(QFileInfo::exists(sub));
    if (kind == QLatin1String("link"))
        QCOMPARE(testenv::readFile(linked), QByteArray("kept"));
    QStringList expected{QStringLiteral("preset.tvk"), QStringLiteral("sub")};
    if (!removed)
        expected.append(name);
    QStringList entries = entriesOf(folder.path());
    entries.sort();
    expected.sort();
    QCOMPARE(entries, expected);
}

QTEST_GUILESS_MAIN(TestInterruptedSave)
#include "tst_interruptedsave.moc"
