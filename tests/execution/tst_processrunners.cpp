/*
 * Starts real child processes through the window's batch and program runners and judges them by
 * the files the children write. init gives a test a fresh folder, makes its launcher subfolder the
 * working folder and points TMPDIR at a second folder; cleanup checks that the runner neither
 * moved the process nor showed a box. A start returns before the child is done, so results are
 * polled for. Tests of a refused start end with expectNothingStarted, which lets a later script
 * finish before it looks for the marker.
 */
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

// Real child processes: every wait polls for a file the child writes, with
// a deadline far beyond any start-up time.
namespace {

constexpr int deadlineMs = 30000;

// Resolves symbolic links, since the children report real paths: a temporary folder may lie behind
// a link, and /bin/sh often is one. A path that does not exist gives an empty string, so the
// folder must be there first.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Without the executable flag no execute permission is added, so a script that still runs was
// handed to an interpreter and not started directly.
void writeScript(const QString& path, const QByteArray& text, bool executable = false)
{
    testenv::writeFile(path, text);
    if (executable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Cuts the newline that echo and pwd add. Tests also poll it for becoming non-empty, because a
// shell's redirection creates the file before the command has written to it.
QByteArray trimmedContent(const QString& path)
{
    return testenv::readFile(path).trimmed();
}

} // namespace

class TestProcessRunners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void batchFileRunsInItsFolder();
    void batchFileRunsWithItsInterpreterLine_data();
    void batchFileRunsWithItsInterpreterLine();
    void batchCodeRunsInLauncherFolder();
    void batchCodeFileGoesAfterTheChildEnds_data();
    void batchCodeFileGoesAfterTheChildEnds();
    void unrepresentableBatchCodeStartsNothing_data();
    void unrepresentableBatchCodeStartsNothing();
    void noFolderStartsNothing_data();
    void noFolderStartsNothing();
    void programStartsDirectlyInItsFolder();
    void notAProgramFails_data();
    void notAProgramFails();
    void shortcutOnlyWithExactExtension();
    void desktopLauncherStartsItsCommand_data();
    void desktopLauncherStartsItsCommand();
    void bareNameIsFoundOnPathOnly_data();
    void bareNameIsFoundOnPathOnly();

private:
    // A run that must have started nothing: a batch file started after it
    // has written its marker, and the failed one's marker is absent.
    void expectNothingStarted(const QString& forbiddenMarker);

    RecordingDialogs m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<ScopedEnv> m_tmpEnv;
    QString m_launcherFolder;
    QString m_originalFolder;
};

void TestProcessRunners::initTestCase()
{
#ifndef Q_OS_UNIX
    // A skip here skips the test functions as well.
    QSKIP("these runners start real processes through /bin/sh");
#endif
    m_originalFolder = QDir::currentPath();
    m_shown = testenv::showWindow();
    m_window = m_shown->window.get();
}

void TestProcessRunners::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder of its own for temporary files, to see what is left there.
    m_tmp = std::make_unique<QTemporaryDir>();
    m_tmpEnv = std::make_unique<ScopedEnv>("TMPDIR", m_tmp->path());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("launcher"))));
    QVERIFY(QDir::setCurrent(m_dir->filePath(QStringLiteral("launcher"))));
    // Read back instead of reusing the path just set, because the system may spell it differently,
    // for example with links resolved; cleanup compares with this spelling.
    m_launcherFolder = QDir::currentPath();
}

void TestProcessRunners::cleanup()
{
    // No runner may move the launcher, whether its start worked or not.
    QCOMPARE(QDir::currentPath(), m_launcherFolder);
    QVERIFY(m_dialogs.shown.isEmpty());
    // Leaves the temporary folder before the next init deletes it by replacing m_dir.
    QDir::setCurrent(m_originalFolder);
    m_tmpEnv.reset();
}

void TestProcessRunners::expectNothingStarted(const QString& forbiddenMarker)
{
    // The sentinel has a folder of its own, so its files cannot be mistaken for the marker. A
    // failed QVERIFY in this helper returns to the caller and not out of the test, so callers have
    // nothing left to check after it.
    const QString sentinel = m_dir->filePath(QStringLiteral("sentinel/after.sh"));
    writeScript(sentinel, "echo done > after.txt\n");
    QVERIFY(m_window->_call_BATFile(sentinel));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("sentinel/after.txt"))), deadlineMs);
    QVERIFY(!QFile::exists(forbiddenMarker));
}

void TestProcessRunners::batchFileRunsInItsFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("my jobs"));
    writeScript(folder + QStringLiteral("/job.sh"), "cat input.txt > output.txt\npwd >> output.txt\n");
    testenv::writeFile(folder + QStringLiteral("/input.txt"), "next to the job\n");

    QVERIFY(m_window->_call_BATFile(folder + QStringLiteral("/job.sh")));
    const QString output = folder + QStringLiteral("/output.txt");
    // cat adds the first newline and pwd the second. Waiting for both keeps the test from reading
    // a half-written file, which exists from the first redirection on. The cast to qsizetype is
    // there because QCOMPARE wants equal types.
    QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(output).count('\n'), qsizetype(2), deadlineMs);
    QCOMPARE(testenv::readFile(output), "next to the job\n" + canonical(folder).toUtf8() + "\n");
}

void TestProcessRunners::batchFileRunsWithItsInterpreterLine_data()
{
    // Each script writes ran.txt beside itself; <file> is the script's path,
    // <sh> the program that /bin/sh is.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expected");
    // words[1] is the second entry, and a plain POSIX shell has no arrays, so this result shows
    // that bash ran the script.
    QTest::newRow("#!/bin/bash, bash syntax")
        << QByteArray("#!/bin/bash\nwords=(first second)\necho \"${words[1]}\" > ran.txt\n") << "second";
    QTest::newRow("#!/usr/bin/env python3")
        << QByteArray("#!/usr/bin/env python3\nimport sys\n"
                      "open('ran.txt', 'w').write('%d %s' % (len(sys.argv), sys.argv[0]))\n")
        << "1 <file>";
    // $$ is the shell's own process id, so the link under /proc names the program that runs the
    // script. The expected value is the canonical path of /bin/sh for that reason.
    QTest::newRow("no #! line: /bin/sh") << QByteArray("readlink /proc/$$/exe > ran.txt\n") << "<sh>";
}

void TestProcessRunners::batchFileRunsWithItsInterpreterLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    const QString folder = m_dir->filePath(QStringLiteral("my jobs"));
    // A name that a shell would split and expand reaches the interpreter whole.
    const QString path = folder + QStringLiteral("/it's $HOME; a job.sh");
    writeScript(path, script);
    expected.replace(QStringLiteral("<file>"), path);
    expected.replace(QStringLiteral("<sh>"), canonical(QStringLiteral("/bin/sh")));
    QVERIFY(m_window->_call_BATFile(path));
    const QString marker = folder + QStringLiteral("/ran.txt");
    QTRY_VERIFY_WITH_TIMEOUT(!trimmedContent(marker).isEmpty(), deadlineMs);
    QCOMPARE(QString::fromUtf8(trimmedContent(marker)), expected);
}

void TestProcessRunners::batchCodeRunsInLauncherFolder()
{
    // CR LF line ends from a preset written on Windows must not leave a CR
    // in the file name.
    QVERIFY(m_window->_call_BATCode(QStringLiteral("pwd > where.txt\r\nprintf '%s' \"$0\" > script.txt\r\n"
                                                   "stat -c %a \"$0\" > mode.txt\r\n")));
    const QString where = m_launcherFolder + QStringLiteral("/where.txt");
    const QString mode = m_launcherFolder + QStringLiteral("/mode.txt");
    // mode.txt is written last, so once it has content the other two files are complete.
    QTRY_VERIFY_WITH_TIMEOUT(!trimmedContent(mode).isEmpty(), deadlineMs);
    QCOMPARE(trimmedContent(where), canonical(m_launcherFolder).toUtf8());
    // Read and write for the owner and no execute permission: the file is handed to a shell as
    // text.
    QCOMPARE(trimmedContent(mode), QByteArray("600"));
    const QFileInfo script(QString::fromUtf8(trimmedContent(m_launcherFolder + QStringLiteral("/script.txt"))));
    QCOMPARE(QDir(script.absolutePath()), QDir(m_tmp->path()));
    QVERIFY2(script.fileName().startsWith(QStringLiteral("tarvisk-")), qPrintable(script.fileName()));
    QCOMPARE(script.suffix(), QStringLiteral("sh"));
}

void TestProcessRunners::batchCodeFileGoesAfterTheChildEnds_data()
{
    // The rows end the shell in different ways: exit stops before the last line, exec puts another
    // program in the shell's place, and the syntax error is met after the first line has run. A
    // deletion written as the script's last line would fail in these three cases.
    QTest::addColumn<QString>("code");
    QTest::newRow("runs to its end") << QStringLiteral("echo x > marker.txt");
    QTest::newRow("exits early") << QStringLiteral("echo x > marker.txt\nexit 3\necho never > never.txt");
    QTest::newRow("replaces itself") << QStringLiteral("echo x > marker.txt\nexec true");
    QTest::newRow("syntax error after the marker") << QStringLiteral("echo x > marker.txt\nif then fi (");
}

void TestProcessRunners::batchCodeFileGoesAfterTheChildEnds()
{
    QFETCH(QString, code);
    QVERIFY(m_window->_call_BATCode(code));
    // The marker comes first because it proves that the child ran; an empty temporary folder alone
    // would also fit a run that started nothing.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_launcherFolder + QStringLiteral("/marker.txt")), deadlineMs);
    // Hidden files count too. The polling also keeps the event loop going, so the window can react
    // to the child's end in the meantime.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(m_tmp->path()).entryList(QDir::Files | QDir::Hidden), QStringList(), deadlineMs);
    QVERIFY(!QFile::exists(m_launcherFolder + QStringLiteral("/never.txt")));
}

void TestProcessRunners::unrepresentableBatchCodeStartsNothing_data()
{
    QTest::addColumn<QString>("code");
    // A high surrogate such as 0xD800 needs a low one after it and has no UTF-8 form by itself.
    // The valid first line is the trap: it would write the marker if the text were cut or repaired
    // and then run.
    QTest::newRow("unpaired surrogate") << QStringLiteral("echo x > marker.txt\necho ") + QChar(0xD800);
    QTest::newRow("NUL") << QStringLiteral("echo x > marker.txt\necho a") + QChar(0) + QStringLiteral("b");
}

void TestProcessRunners::unrepresentableBatchCodeStartsNothing()
{
    QFETCH(QString, code);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->_call_BATCode(code));
    // Checked at once and not polled: when the exception arrives, no script file may be left
    // behind.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    expectNothingStarted(m_launcherFolder + QStringLiteral("/marker.txt"));
}

void TestProcessRunners::noFolderStartsNothing_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("path");
    // The bare name exists in the launcher's folder: it must still not run.
    QTest::newRow("batch, bare name") << false << QStringLiteral("bare.sh");
    QTest::newRow("program, bare name") << true << QStringLiteral("bare.sh");
    QTest::newRow("batch, missing folder") << false << QStringLiteral("/no/such/folder/bare.sh");
    QTest::newRow("program, missing folder") << true << QStringLiteral("/no/such/folder/bare.sh");
}

void TestProcessRunners::noFolderStartsNothing()
{
    QFETCH(bool, program);
    QFETCH(QString, path);
    // Executable and with a #! line, so a start from the launcher's folder would succeed and write
    // the marker there; the refusal must come from the path alone.
    writeScript(m_launcherFolder + QStringLiteral("/bare.sh"), "#!/bin/sh\necho x > marker.txt\n", true);
    if (program)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->_call_EXEFile(path));
    else
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->_call_BATFile(path));
    expectNothingStarted(m_launcherFolder + QStringLiteral("/marker.txt"));
}

void TestProcessRunners::programStartsDirectlyInItsFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("tools dir"));
    // Started directly, the program sees no arguments and no interpreter.
    writeScript(folder + QStringLiteral("/tool"), "#!/bin/sh\necho \"$#\" > started.txt\npwd >> started.txt\n", true);
    QVERIFY(m_window->_call_EXEFile(folder + QStringLiteral("/tool")));
    const QString marker = folder + QStringLiteral("/started.txt");
    QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(marker).count('\n'), qsizetype(2), deadlineMs);
    QCOMPARE(testenv::readFile(marker), "0\n" + canonical(folder).toUtf8() + "\n");
}

void TestProcessRunners::notAProgramFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QStringLiteral("gone.exe") << false;
    QTest::newRow("not executable") << QStringLiteral("notes.txt") << true;
    // The same extension in small letters is run by shortcutOnlyWithExactExtension without execute
    // permission. In capitals the file counts as a program and fails for lack of that permission.
    QTest::newRow("shortcut in capitals") << QStringLiteral("tool.LNK") << true;
}

void TestProcessRunners::notAProgramFails()
{
    QFETCH(QString, name);
    QFETCH(bool, create);
    const QString path = m_dir->filePath(name);
    if (create)
        writeScript(path, "echo x > marker.txt\n");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->_call_EXEFile(path));
    expectNothingStarted(m_dir->filePath(QStringLiteral("marker.txt")));
}

void TestProcessRunners::shortcutOnlyWithExactExtension()
{
    // A ".lnk" goes through the command interpreter, which runs it here as
    // a script; it needs no execute permission.
    const QString path = m_dir->filePath(QStringLiteral("links/tool.lnk"));
    writeScript(path, "pwd > opened.txt\n");
    QVERIFY(m_window->_call_EXEFile(path));
    const QString marker = m_dir->filePath(QStringLiteral("links/opened.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(!trimmedContent(marker).isEmpty(), deadlineMs);
    QCOMPARE(trimmedContent(marker), canonical(m_dir->filePath(QStringLiteral("links"))).toUtf8());
}

void TestProcessRunners::desktopLauncherStartsItsCommand_data()
{
    QTest::addColumn<bool>("withLauncherTool");
    QTest::newRow("through gio") << true;
    QTest::newRow("by its Exec line") << false;
}

void TestProcessRunners::desktopLauncherStartsItsCommand()
{
    QFETCH(bool, withLauncherTool);
    const QString gioFolder = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("gio"))).absolutePath();
    if (withLauncherTool && gioFolder.isEmpty())
        QSKIP("gio is not installed");
    // Without gio on PATH the entry's own command line is used.
    std::unique_ptr<ScopedEnv> path;
    // The folder is not created in this test, so PATH leads nowhere. The command still starts
    // since Exec names /bin/sh in full, and echo and pwd are built into the shell.
    if (!withLauncherTool)
        path = std::make_unique<ScopedEnv>("PATH", m_dir->filePath(QStringLiteral("empty")));

    const QString folder = m_dir->filePath(QStringLiteral("apps"));
    writeScript(folder + QStringLiteral("/app.sh"), "echo \"$1\" > app.txt\npwd >> app.txt\n");
    // The quoted parts of Exec stay single arguments, so $1 is "first arg" with its space. %F
    // stands for files to open, and there are none here. Without a Path= key the entry's own
    // folder is the working folder.
    const QString entry = folder + QStringLiteral("/app.desktop");
    testenv::writeFile(entry, "[Desktop Entry]\nType=Application\nName=App\nExec=/bin/sh \"" + folder.toUtf8()
                                  + "/app.sh\" \"first arg\" %F\n");
    QVERIFY(m_window->_call_EXEFile(entry));
    const QString marker = folder + QStringLiteral("/app.txt");
    QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(marker).count('\n'), qsizetype(2), deadlineMs);
    QCOMPARE(testenv::readFile(marker), "first arg\n" + canonical(folder).toUtf8() + "\n");
}

void TestProcessRunners::bareNameIsFoundOnPathOnly_data()
{
    // PATH's folders: <tools> holds the program, <empty> nothing; the empty
    // entry, "." and "bin" all name the working folder (or the launcher's).
    QTest::addColumn<QString>("searchPath");
    QTest::addColumn<bool>("found");
    // Before the tools folder this lists two empty entries, ".", "bin" and "./", which must be
    // passed over without ending the search.
    QTest::newRow("on PATH after entries for the working folder") << QStringLiteral("::.:bin:./:<tools>") << true;
    QTest::newRow("on PATH, first") << QStringLiteral("<tools>:.") << true;
    QTest::newRow("only in the working folder") << QStringLiteral(":.:bin:<empty>") << false;
    QTest::newRow("empty PATH") << QString() << false;
}

// A launcher whose Exec line names a program without a folder, started by
// its Exec line (no gio on PATH). An executable of the same name lies in the
// entry's working folder (its "Path="), in a "bin" folder there and in the
// launcher's own folder: none of them may run.
void TestProcessRunners::bareNameIsFoundOnPathOnly()
{
    QFETCH(QString, searchPath);
    QFETCH(bool, found);
    const QString tools = m_dir->filePath(QStringLiteral("tools"));
    const QString work = m_dir->filePath(QStringLiteral("shared work"));
    const QString decoyMarker = m_dir->filePath(QStringLiteral("decoy ran.txt"));
    const QString marker = m_dir->filePath(QStringLiteral("probe ran.txt"));
    writeScript(tools + QStringLiteral("/probe"),
                "#!/bin/sh\necho \"$1\" > '" + marker.toUtf8() + "'\npwd >> '" + marker.toUtf8() + "'\n", true);
    const QByteArray decoy = "#!/bin/sh\necho \"$0\" >> '" + decoyMarker.toUtf8() + "'\n";
    for (const QString& folder : {work, work + QStringLiteral("/bin"), m_launcherFolder})
        writeScript(folder + QStringLiteral("/probe"), decoy, true);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("empty"))));
    searchPath.replace(QStringLiteral("<tools>"), tools);
    searchPath.replace(QStringLiteral("<empty>"), m_dir->filePath(QStringLiteral("empty")));
    // Stays in force to the end of the test, so the sentinel script runs with this PATH too; it
    // uses nothing but the shell's echo.
    const ScopedEnv path("PATH", searchPath);
    // With gio in reach the runner would not start the entry by its Exec line, and the test would
    // prove nothing about the search.
    QVERIFY(QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty());

    const QString entry = m_dir->filePath(QStringLiteral("apps/probe.desktop"));
    testenv::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Probe\nPath=" + work.toUtf8()
                                  + "\nExec=probe \"an argument\"\n");
    if (!found) {
        try {
            m_window->_call_EXEFile(entry);
            QFAIL("the start did not fail");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("PATH")), error.what());
        }
        expectNothingStarted(decoyMarker);
        return;
    }
    QVERIFY(m_window->_call_EXEFile(entry));
    QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(marker).count('\n'), qsizetype(2), deadlineMs);
    // Here Path= sets the working folder, so the second line is work and not the folder of the
    // entry.
    QCOMPARE(testenv::readFile(marker), "an argument\n" + canonical(work).toUtf8() + "\n");
    // A run after this one has ended: a decoy would have run by then.
    expectNothingStarted(decoyMarker);
}

QTEST_MAIN(TestProcessRunners)
#include "tst_processrunners.moc"
