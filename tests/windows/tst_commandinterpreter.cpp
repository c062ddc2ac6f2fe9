// Batch files, shortcuts, documents and batch code run through cmd.exe,
// whatever their paths hold: real files, real children, the end of each run
// as the run log records it.

#include "TestEnvironment.h"
#include "WindowsTestSupport.h"
#include "execution/ProcessRunners.h"
#include "execution/RunLog.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>
#include <shobjidl.h>

#include <memory>

using tvk::RunRecord;

namespace {

// Upper bound of each wait, not a fixed delay: the waits return as soon as their condition holds,
// so only a failing run takes the full minute.
constexpr int deadlineMs = 60000;

// Folder and file names that cmd reads as syntax when they are not quoted
// the way it keeps quotes.
void pathRows()
{
    // Each row is a folder below the test's temporary folder and a base name. A slash in the
    // folder, as in "Program Files (x86)/Studio", makes nested folders.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name"); // without its extension
    QTest::newRow("spaces") << QStringLiteral("my jobs") << QStringLiteral("nightly job");
    QTest::newRow("parentheses") << QStringLiteral("Program Files (x86)/Studio") << QStringLiteral("tool (1)");
    QTest::newRow("ampersand") << QStringLiteral("R&D") << QStringLiteral("render & publish");
    QTest::newRow("caret") << QStringLiteral("up^down") << QStringLiteral("x^2");
    // Percent signs count in pairs: in "100% done\50% and 60%.bat" cmd can take "% done\50%" and
    // "% and 60%" for variable references.
    QTest::newRow("percent") << QStringLiteral("100% done") << QStringLiteral("50% and 60%");
    QTest::newRow("at sign, semicolon, comma") << QStringLiteral("@home;v1,v2") << QStringLiteral("a=b");
    QTest::newRow("non-ASCII letters") << QStringLiteral("Ünïcødé 日本") << QStringLiteral("naïve ßtep");
    QTest::newRow("all at once") << QStringLiteral("a (b) & c ^ 5% é") << QStringLiteral("run (1) & go");
}

// A shortcut at `path` to `target`, made as Explorer makes one.
bool makeShortcut(const QString& path, const QString& target)
{
    // S_FALSE, given when the thread already has COM, is a success too and needs its own
    // CoUninitialize. A failure, such as another threading model already set, must not be
    // balanced, so the result is kept until the end.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        // Named strings, because the pointers from c_str() must stay valid through SetPath and
        // Save. Both get backslash paths.
        const std::wstring nativeTarget = QDir::toNativeSeparators(target).toStdWString();
        const std::wstring nativePath = QDir::toNativeSeparators(path).toStdWString();
        // A second interface of the same link object, the one that can write it to disk.
        // QueryInterface adds a reference, so `file` and `link` are each released once, and only
        // where obtaining them succeeded.
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->SetPath(nativeTarget.c_str()))
            && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(nativePath.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    // Comes after both interfaces are released, since they must not be used once COM is closed on
    // this thread.
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return saved;
}

} // namespace

// Each data row gets a fresh folder, run log and runners from init(), so files and records of one
// row cannot satisfy the checks of another.
class TestCommandInterpreter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void batchFileRunsWhateverItsPath_data() { pathRows(); }
    void batchFileRunsWhateverItsPath();
    void shortcutAndDocumentOpenWhateverTheirPath_data();
    void shortcutAndDocumentOpenWhateverTheirPath();
    void batchCodeEndsWithItsOwnStatus_data();
    void batchCodeEndsWithItsOwnStatus();

private:
    // Runs `start` through the run log and gives the run as recorded once
    // its end is known.
    RunRecord endedRun(const std::function<void()>& start);

    // Declared in order of dependence: members are destroyed in reverse, so the runners go before
    // the log they were built on, and the folder holding the log goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tvk::RunLog> m_log;
    std::unique_ptr<tvk::ProcessRunners> m_runners;
    QString m_originalFolder;
};

void TestCommandInterpreter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_log = std::make_unique<tvk::RunLog>(m_dir->filePath(QStringLiteral("runs")));
    m_runners = std::make_unique<tvk::ProcessRunners>(*m_log);
    m_originalFolder = QDir::currentPath();
}

void TestCommandInterpreter::cleanup()
{
    // batchCodeEndsWithItsOwnStatus() makes a folder inside m_dir current. Windows does not remove
    // a process's current folder, so the test steps out before the next init() or the destructor
    // deletes m_dir.
    QDir::setCurrent(m_originalFolder);
    m_runners.reset();
    m_log.reset();
}

RunRecord TestCommandInterpreter::endedRun(const std::function<void()>& start)
{
    // The spy listens before the start, so an end reported while start() is still running is
    // caught as well.
    QSignalSpy ended(m_log.get(), &tvk::RunLog::runEnded);
    start();
    // Waiting keeps the event loop turning. On a timeout the caller gets a default-constructed
    // record rather than a failure here, so it has to check the state and code itself.
    if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, deadlineMs))
        return {};
    return ended.first().first().value<RunRecord>();
}

void TestCommandInterpreter::batchFileRunsWhateverItsPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const QString dir = m_dir->filePath(folder);
    const QString batch = dir + QLatin1Char('/') + name + QStringLiteral(".bat");
    // Runs in its own folder, and its status is the run's.
    testenv::writeFile(batch, "@echo ran> ran.txt\r\n@exit /b 3\r\n");

    // Status 3 is neither success nor the 1 that cmd gives for a command it cannot find, so it can
    // only come from the script's own last line.
    const RunRecord run = endedRun([&] { m_runners->runBatchFile(batch); });
    QCOMPARE(run.state, RunRecord::State::Exited);
    QCOMPARE(run.code, 3);
    QCOMPARE(testenv::readFile(dir + QStringLiteral("/ran.txt")).trimmed(), QByteArray("ran"));
    // The recorded command must hold the path verbatim, with backslashes and without escapes
    // inside it.
    QVERIFY2(run.command.contains(QDir::toNativeSeparators(batch)), qPrintable(run.command));
}

void TestCommandInterpreter::shortcutAndDocumentOpenWhateverTheirPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folder");
    for (const QString& kind : {QStringLiteral("shortcut"), QStringLiteral("document")}) {
        QTest::addRow("%s, parentheses", qPrintable(kind)) << kind << QStringLiteral("Program Files (x86)/Studio");
        QTest::addRow("%s, ampersand and caret", qPrintable(kind)) << kind << QStringLiteral("R&D ^ up");
        QTest::addRow("%s, percent and non-ASCII letters", qPrintable(kind)) << kind << QStringLiteral("100% Ünï");
    }
}

void TestCommandInterpreter::shortcutAndDocumentOpenWhateverTheirPath()
{
    QFETCH(QString, kind);
    QFETCH(QString, folder);
    if (windowstest::underWine())
        QSKIP("Wine's cmd.exe does not open shortcuts or documents by file association");
    const QString dir = m_dir->filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    if (kind == QLatin1String("shortcut")) {
        // The shortcut leads to a batch file elsewhere, which writes beside
        // itself.
        const QString target = m_dir->filePath(QStringLiteral("targets/opened.bat"));
        // %~dp0 expands to the batch file's own drive and folder with a trailing backslash, so the
        // result lands in "targets" whatever the working folder is. The quotes keep odd characters
        // in that path from being read as syntax.
        testenv::writeFile(target, "@echo opened> \"%~dp0opened.txt\"\r\n");
        const QString shortcut = dir + QStringLiteral("/tool (1) & go.lnk");
        QVERIFY(makeShortcut(shortcut, target));
        QVERIFY(m_runners->runProgram(shortcut));
        // The result file is polled instead of the run's end. Until it exists it reads as empty,
        // which simply means another try; echo's line break is trimmed.
        QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(m_dir->filePath(QStringLiteral("targets/opened.txt"))).trimmed(),
                                  QByteArray("opened"), deadlineMs);
    } else {
        // A script document: Windows opens it with its script host, which
        // writes beside it (the document runs in its own folder).
        const QString document = dir + QStringLiteral("/notes (1) & more.js");
        // The relative name puts the file beside the document only if that folder is the working
        // folder. Write adds no line break, so the content is compared untrimmed.
        testenv::writeFile(document, "new ActiveXObject('Scripting.FileSystemObject')"
                                     ".CreateTextFile('opened.txt').Write('opened');\r\n");
        QVERIFY(m_runners->runBatchFile(document));
        QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(dir + QStringLiteral("/opened.txt")), QByteArray("opened"),
                                  deadlineMs);
    }
}

void TestCommandInterpreter::batchCodeEndsWithItsOwnStatus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("temporaryFolder");
    const QString plain = QStringLiteral("tmp");
    // A temporary folder under a user name that cmd would read as syntax.
    const QString odd = QStringLiteral("Users/R&D (x) ^ 5% é/Temp");
    QTest::newRow("runs to its end") << QStringLiteral("echo x> marker.txt") << 0 << plain;
    // A plain exit ends the whole interpreter, not just the script; never.txt would show that
    // later lines still ran.
    QTest::newRow("exit with a status") << QStringLiteral("echo x> marker.txt\nexit 4\necho never> never.txt") << 4
                                        << plain;
    QTest::newRow("exit /b with a status") << QStringLiteral("echo x> marker.txt\nexit /b 5") << 5 << plain;
    // The inner cmd ends with 6 without ending the script, so the status has to come from the last
    // command's error level.
    QTest::newRow("last command fails") << QStringLiteral("echo x> marker.txt\ncmd /c exit 6") << 6 << plain;
    QTest::newRow("odd temporary folder, runs to its end") << QStringLiteral("echo x> marker.txt") << 0 << odd;
    QTest::newRow("odd temporary folder, exit with a status") << QStringLiteral("echo x> marker.txt\nexit 4") << 4
                                                              << odd;
}

void TestCommandInterpreter::batchCodeEndsWithItsOwnStatus()
{
    QFETCH(QString, code);
    QFETCH(int, status);
    QFETCH(QString, temporaryFolder);
    const QString temporary = m_dir->filePath(temporaryFolder);
    QVERIFY(QDir().mkpath(temporary));
    const ScopedEnv tmp("TMP", QDir::toNativeSeparators(temporary));
    const ScopedEnv temp("TEMP", QDir::toNativeSeparators(temporary));
    // Confirms that this process sees the changed variables. Otherwise the check for leftover
    // files below would look at a folder the script was never written to, and pass for nothing.
    QCOMPARE(QDir(QDir::tempPath()), QDir(temporary));
    // Batch code runs in the launcher's folder.
    const QString launcher = m_dir->filePath(QStringLiteral("launcher"));
    QVERIFY(QDir().mkpath(launcher));
    QVERIFY(QDir::setCurrent(launcher));

    const RunRecord run = endedRun([&] { m_runners->runBatchCode(code); });
    QCOMPARE(run.state, RunRecord::State::Exited);
    QCOMPARE(run.code, status);
    QVERIFY(QFile::exists(launcher + QStringLiteral("/marker.txt")));
    // Only the row with a line after its exit could create this file.
    QVERIFY(!QFile::exists(launcher + QStringLiteral("/never.txt")));
    // The script went with the interpreter that ran it.
    QCOMPARE(QDir(temporary).entryList(QDir::Files | QDir::Hidden), QStringList());
    // What the run log shows is what it wrote down.
    const QList<RunRecord> recent = m_log->recent(1);
    // The log is new for each row, so the latest record can only be this run's.
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent.first().code, status);
}

QTEST_MAIN(TestCommandInterpreter)
#include "tst_commandinterpreter.moc"
