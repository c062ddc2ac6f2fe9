// The sample items a new user sees first, run as the program runs them
// (`tarvisk --run`), on desktops that have different tools: each finds what
// there is, and says in plain words what is missing.

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One limit serves both the whole run of the program and each later wait on the files it leaves; a
// wait ends as soon as its condition holds, so only a failing test takes the full 30 seconds.
constexpr int deadlineMs = 30000;

} // namespace

// Each data row works in a folder of its own: init() lays it out, addTool() puts scripts in its
// bin, and run() starts the program with that bin as the whole PATH. The tests then judge the exit
// status, the error output, the lines the scripts left in "calls" and the logs under cache.
class TestSamples : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void opensWithWhatTheDesktopHas_data();
    void opensWithWhatTheDesktopHas();
    void terminalIsTheFirstThereIs_data();
    void terminalIsTheFirstThereIs();

private:
    // A program of that name on the fake PATH that notes how it was called.
    void addTool(const QString& name);
    // Runs the sample item; its exit status, its error output in `errors`.
    int run(const QString& item, QString* errors);
    // Only the scripts from addTool() write this file, so rows without tools expect an empty
    // string here.
    QString calls() const { return QString::fromUtf8(testenv::readFile(m_dir->filePath(QStringLiteral("calls")))); }
    QString runLogs() const;

    // Replaced in init(), which Qt Test calls before every data row; the old object removes its
    // folder as it goes, so calls and logs of one row never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSamples::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("bin"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("home"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("tmp"))));
    // The samples as a first start of the window seeds them.
    const QString samples = QStringLiteral(TARVISK_PACKAGE_DIR "/resource/sample preset/Standalone");
    const QString folder = m_dir->filePath(QStringLiteral("root/Standalone"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& name : QDir(samples).entryList(QDir::Files))
        QVERIFY(QFile::copy(samples + QLatin1Char('/') + name, folder + QLatin1Char('/') + name));
    // A wrong or empty source folder gives an empty list, and the loop above would then copy
    // nothing without failing; this stops the row before it starts.
    QVERIFY(QFile::exists(folder + QStringLiteral("/sample.tvk")));
}

void TestSamples::addTool(const QString& name)
{
    const QString path = m_dir->filePath(QStringLiteral("bin/") + name);
    // The line goes in by ">>", so a second call would show as a second line. Called as `gio open
    // /x/home` the script notes "gio open /x/home"; called without arguments, "$*" is empty and
    // the line keeps the space after the name. Both values go into one arg() call, so a percent
    // sign in the path is not taken for a placeholder.
    testenv::writeFile(path, QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n")
                                 .arg(name, m_dir->filePath(QStringLiteral("calls")))
                                 .toUtf8());
    // Without the execute bit the script could not be started as a program; the shell also needs
    // to read it.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

int TestSamples::run(const QString& item, QString* errors)
{
    // Starts out empty, so the program sees just the variables inserted below and nothing of the
    // developer's own session.
    QProcessEnvironment env;
    // Only the fake tools: the desktop has what the test gives it.
    env.insert(QStringLiteral("PATH"), m_dir->filePath(QStringLiteral("bin")));
    env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("TMPDIR"), m_dir->filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir->filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    // No display variable is passed on, so the program must run without a screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // In the sanitizer build the program keeps the suite's options, so that
    // what the suppressions name is not reported as its failure.
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        // A variable that is not set outside stays unset, rather than being passed on as empty.
        const QString key = QLatin1String(name);
        if (outer.contains(key))
            env.insert(key, outer.value(key));
    }
    QProcess tarvisk;
    tarvisk.setProcessEnvironment(env);
    tarvisk.start(QStringLiteral(TARVISK_PACKAGE_DIR "/tarvisk"),
                  {QStringLiteral("--run"), QStringLiteral("sample"), item, m_dir->filePath(QStringLiteral("root"))});
    // False when the program could not start as well as when the time ran out. No test expects -1,
    // so both end as a failed status check, with `errors` left as it was; a program still running
    // is killed when `tarvisk` goes out of scope.
    if (!tarvisk.waitForFinished(deadlineMs))
        return -1;
    *errors = QString::fromUtf8(tarvisk.readAllStandardError());
    return tarvisk.exitCode();
}

QString TestSamples::runLogs() const
{
    QString text;
    // Searches all levels below cache, so the tests need not know where a log lies. The order of
    // the files is not fixed, so look for text in the result rather than comparing the whole.
    QDirIterator logs(m_dir->filePath(QStringLiteral("cache")), {QStringLiteral("*.log")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (logs.hasNext())
        text += QString::fromUtf8(testenv::readFile(logs.next()));
    return text;
}

void TestSamples::opensWithWhatTheDesktopHas_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("tools");
    // Each row fills either this column or `said`, and the test picks its branch by whether `said`
    // is empty.
    QTest::addColumn<QString>("call"); // "<home>", "<tmp>" stand for the folders; empty: none
    QTest::addColumn<QString>("said"); // on the error output, when nothing opens
    const QString home = QStringLiteral("Open home folder");
    const QString info = QStringLiteral("System info");
    // Both tools are there and one call is expected, which fixes that xdg-open comes before gio.
    QTest::newRow("home, xdg-open") << home << QStringList{QStringLiteral("xdg-open"), QStringLiteral("gio")}
                                    << QStringLiteral("xdg-open <home>") << QString();
    QTest::newRow("home, gio alone") << home << QStringList{QStringLiteral("gio")}
                                     << QStringLiteral("gio open <home>") << QString();
    QTest::newRow("home, neither") << home << QStringList{} << QString()
                                   << QStringLiteral("Nothing on this computer opens files and folders: install "
                                                     "xdg-utils (for xdg-open) or GLib's tools (for gio).");
    QTest::newRow("report, gio alone") << info << QStringList{QStringLiteral("gio")}
                                       << QStringLiteral("gio open <tmp>/tarvisk-system-info.txt") << QString();
    // Part of the sentence is enough, since the test looks for it with contains().
    QTest::newRow("report, neither") << info << QStringList{} << QString()
                                     << QStringLiteral("install xdg-utils (for xdg-open) or GLib's tools");
}

void TestSamples::opensWithWhatTheDesktopHas()
{
    QFETCH(QString, item);
    QFETCH(QStringList, tools);
    QFETCH(QString, call);
    QFETCH(QString, said);
    for (const QString& tool : tools)
        addTool(tool);
    QString errors;
    const int status = run(item, &errors);
    if (said.isEmpty()) {
        QVERIFY2(status == 0, qPrintable(errors));
        // The folders differ in each run, so the row's marks are filled in here: "gio open <home>"
        // becomes "gio open " and the path of this row's home.
        const QString expected = QString(call)
                                     .replace(QStringLiteral("<home>"), m_dir->filePath(QStringLiteral("home")))
                                     .replace(QStringLiteral("<tmp>"), m_dir->filePath(QStringLiteral("tmp")));
        // run() waits for the program, not for a tool it started, so the line may come later and
        // is polled for. The newline is the one echo adds.
        QTRY_COMPARE_WITH_TIMEOUT(calls(), expected + QLatin1Char('\n'), deadlineMs);
    } else {
        QCOMPARE(status, 1);
        QVERIFY2(errors.contains(said), qPrintable(errors));
        QCOMPARE(calls(), QString());
    }
}

void TestSamples::terminalIsTheFirstThereIs_data()
{
    QTest::addColumn<QStringList>("tools");
    QTest::addColumn<QString>("call");
    // With xterm there too, the expected call shows which of the two wins.
    QTest::newRow("the desktop's own") << QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}
                                       << QStringLiteral("x-terminal-emulator");
    QTest::newRow("another desktop's") << QStringList{QStringLiteral("xfce4-terminal")}
                                       << QStringLiteral("xfce4-terminal");
    QTest::newRow("xterm alone") << QStringList{QStringLiteral("xterm")} << QStringLiteral("xterm");
    QTest::newRow("none") << QStringList{} << QString();
}

void TestSamples::terminalIsTheFirstThereIs()
{
    QFETCH(QStringList, tools);
    QFETCH(QString, call);
    for (const QString& tool : tools)
        addTool(tool);
    QString errors;
    // Zero in every row, also with no terminal at all: unlike the items that open something, this
    // one tells of the missing program in its log and not by its status.
    QCOMPARE(run(QStringLiteral("Terminal"), &errors), 0);
    if (!call.isEmpty()) {
        // The space before the newline is what the script leaves when "$*" is empty, so this also
        // checks that the terminal gets no arguments.
        QTRY_COMPARE_WITH_TIMEOUT(calls(), call + QStringLiteral(" \n"), deadlineMs);
        return;
    }
    // The run's log, which its notice shows, says what is missing.
    QTRY_VERIFY_WITH_TIMEOUT(runLogs().contains(QStringLiteral("No terminal program was found on this computer: "
                                                               "install one (for example xterm), then try again.")),
                             deadlineMs);
    QCOMPARE(calls(), QString());
}

// The windows belong to the program started by run(), so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples_unix.moc"
