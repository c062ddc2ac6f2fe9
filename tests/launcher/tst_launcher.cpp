/*
 * Starts the packaged tarvisk program as a child process and judges it from outside: by its exit
 * code, its two output streams and the files it leaves in a temporary folder. Most tests are
 * tables: a slot ending in _data fills rows, and the slot of the same name runs once per row. A
 * test builds a child environment that points into its own temporary folder, so that the user's
 * presets and settings stay out of play, and the --run tests first write a preset there with
 * writeTools(). startupFailureBox() differs: it calls the deciding function directly, without a
 * child. The build has to define TARVISK_PACKAGE_DIR and TARVISK_VERSION as string literals.
 */
#include "ItemRecord.h"
#include "TestEnvironment.h"
#include "app/StartupFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The launcher program, run as a separate process.
class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds its tests through these private slots. A slot and its _data partner are
    // matched by name alone, so they have to be renamed together.
    void presetRootFromArguments_data();
    void presetRootFromArguments();
    void helpAndVersionAnswerAndMakeNothing_data();
    void helpAndVersionAnswerAndMakeNothing();
    void startupFailureEndsWithOneClearLine_data();
    void startupFailureEndsWithOneClearLine();
    void startupFailureBox_data();
    void startupFailureBox();
    void runStartsTheItemAndEnds_data();
    void runStartsTheItemAndEnds();
    void runThatCannotRunEndsWithAMessage_data();
    void runThatCannotRunEndsWithAMessage();
    void runThatCannotSaveItsUsageStillRuns();
    void runOfAnotherShapeIsRefused_data();
    void runOfAnotherShapeIsRefused();
    void helpShowsTheRunForm();

private:
    static QString program(const QString& packageDir);
    static QProcessEnvironment environment(const QString& presetEnv, const QString& profile);
};

QString TestLauncher::program(const QString& packageDir)
{
    return packageDir + QStringLiteral("/tarvisk");
}

// Copies the environment of the test itself, so the child still finds its libraries and tools, and
// then overrides what would tie it to the user's desktop and home. Tests that need other values
// change the returned copy before they start the process.
QProcessEnvironment TestLauncher::environment(const QString& presetEnv, const QString& profile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Null and empty differ here: QString() takes the variable away, even one inherited from the
    // user's shell, while an empty string that is not null would still set it.
    if (presetEnv.isNull())
        env.remove(QStringLiteral("TARVISK_PRESET"));
    else
        env.insert(QStringLiteral("TARVISK_PRESET"), presetEnv);
    // Windows looks for the home folder in USERPROFILE and Unix in HOME; setting both keeps the
    // child inside the profile folder on either.
    env.insert(QStringLiteral("USERPROFILE"), profile);
    env.insert(QStringLiteral("HOME"), profile);
    return env;
}

void TestLauncher::presetRootFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The first part of this path is also the one folder that may appear in the temporary folder,
    // so a row checks both where the presets go and that no other place was touched.
    QTest::addColumn<QString>("expectedFolder"); // relative to the temporary folder
    QTest::newRow("none: environment") << QStringList{} << QStringLiteral("env/Standalone");
    QTest::newRow("one: that folder") << QStringList{QStringLiteral("<tmp>/arg")} << QStringLiteral("arg/Standalone");
    // With two folders given, neither is taken: the expected folder is the one from the
    // environment.
    QTest::newRow("two: as none") << QStringList{QStringLiteral("<tmp>/a1"), QStringLiteral("<tmp>/a2")}
                                  << QStringLiteral("env/Standalone");
    // Only "--help" and "--version" are options; any other single argument
    // is a folder, relative to the working folder.
    QTest::newRow("one like an option: -x") << QStringList{QStringLiteral("-x")} << QStringLiteral("-x/Standalone");
    QTest::newRow("one like an option: -h") << QStringList{QStringLiteral("-h")} << QStringLiteral("-h/Standalone");
    QTest::newRow("one like an option: --HELP") << QStringList{QStringLiteral("--HELP")}
                                                << QStringLiteral("--HELP/Standalone");
    QTest::newRow("two with --help: as none") << QStringList{QStringLiteral("--help"), QStringLiteral("<tmp>/a2")}
                                              << QStringLiteral("env/Standalone");
}

void TestLauncher::presetRootFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedFolder);
    QTemporaryDir tmp;
    // The rows are built before the temporary folder exists, so they carry "<tmp>" as a
    // placeholder that is filled in here.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("<tmp>"), tmp.path());
    // Declared after tmp, so it is destroyed first: when a check below fails and returns early,
    // the child is killed before its folder is removed.
    QProcess process;
    process.setProcessEnvironment(environment(tmp.filePath(QStringLiteral("env")), tmp.path()));
    // Relative arguments resolve against this folder: "-x" has to end up as <tmp>/-x/Standalone.
    process.setWorkingDirectory(tmp.path());
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), arguments);
    QVERIFY(process.waitForStarted());
    // The window seeds its preset folder while it is built; then it waits for
    // the user, so the test ends it.
    const QString settled = tmp.filePath(expectedFolder + QStringLiteral("/sample.tvk"));
    // Polls instead of waiting for the end, because a successful start leaves the window open. The
    // sample file serves as the sign that seeding got this far.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(settled), 20000);
    process.kill();
    // kill() returns at once; waiting makes sure that the child no longer writes while the folder
    // is listed and later removed.
    process.waitForFinished();
    // Hidden folders are not listed, so dot folders that libraries make in the home folder do not
    // count.
    const QStringList made = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // For "arg/Standalone" section() gives "arg", and the list has to be exactly that: an "env"
    // folder beside it would mean that the environment was used although an argument was given.
    QCOMPARE(made, QStringList{expectedFolder.section(QLatin1Char('/'), 0, 0)});
}

void TestLauncher::helpAndVersionAnswerAndMakeNothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: tarvisk [--hidden] [PRESET_ROOT]");
    // The version macro is joined to the text by the preprocessor's literal concatenation, so the
    // expected line follows the build's version without an edit here.
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("tarvisk " TARVISK_VERSION);
}

void TestLauncher::helpAndVersionAnswerAndMakeNothing()
{
    QFETCH(QString, option);
    QFETCH(QString, firstLine);
    QTemporaryDir tmp;
    QProcess process;
    // No display and no Documents folder: an answer needs neither.
    QProcessEnvironment env = environment(tmp.filePath(QStringLiteral("env")), tmp.path());
    // environment() has just asked for the offscreen platform, so it is taken out again along with
    // the display variables.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(tmp.path());
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), {option});
    // False covers both a program that could not be started and one that still runs after 30
    // seconds, for example because it opened a window instead of answering.
    QVERIFY(process.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(out.endsWith(QLatin1Char('\n')));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    // Hidden entries count here, unlike in presetRootFromArguments(): the home folder is this same
    // folder, so even a dot folder made for settings or a cache would fail the test.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestLauncher::startupFailureEndsWithOneClearLine_data()
{
    // An empty name leaves the package complete, for the rows where the missing preset root is
    // what stops the start.
    QTest::addColumn<QString>("removedResource");
    QTest::addColumn<bool>("noPresetRoot");
    // Text that the one error line has to contain, so that the user learns which thing is missing.
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("platform");
    const QString offscreen = QStringLiteral("offscreen");
    QTest::newRow("UI file missing") << QStringLiteral("tarviskWindowUI.ui") << false
                                     << QStringLiteral("tarviskWindowUI.ui") << offscreen;
    QTest::newRow("style sheet missing") << QStringLiteral("tarvisk.qss") << false << QStringLiteral("tarvisk.qss")
                                         << offscreen;
    QTest::newRow("no preset root") << QString() << true << QStringLiteral("preset root") << offscreen;
    // Nobody reads the error output here (a pipe), yet no box may wait for a
    // click on either headless platform.
    QTest::newRow("no preset root, minimal platform") << QString() << true << QStringLiteral("preset root")
                                                      << QStringLiteral("minimal");
}

void TestLauncher::startupFailureEndsWithOneClearLine()
{
    QFETCH(QString, removedResource);
    QFETCH(bool, noPresetRoot);
    QFETCH(QString, named);
    QFETCH(QString, platform);
    // A copy of the package, so that a resource can be taken away.
    QTemporaryDir package;
    const QDir source(QStringLiteral(TARVISK_PACKAGE_DIR));
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The path below the package is kept: <package>/resource/tarvisk.qss is copied to
        // resource/tarvisk.qss in the copy. mkpath() comes first because QFile::copy() does not
        // make folders, and it also succeeds when the folder is already there.
        const QString file = it.next();
        const QString target = package.filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY(QFile::copy(file, target));
    }
    // The removal itself is checked: if the resource moved or got another name, the test should
    // stop here and not go on with a complete package.
    if (!removedResource.isEmpty())
        QVERIFY(QFile::remove(package.filePath(QStringLiteral("resource/") + removedResource)));

    QTemporaryDir tmp;
    QProcess process;
    // A null string makes environment() drop TARVISK_PRESET, and the program gets no arguments
    // either, so nothing names a preset root.
    QProcessEnvironment env = environment(noPresetRoot ? QString() : tmp.filePath(QStringLiteral("env")), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(program(package.path()), {});
    // This wait also proves that no message box is open, since nobody would click it and the child
    // would run past the limit.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Any code but zero will do here; the --run tests below pin theirs to 1 and 2.
    QVERIFY(process.exitCode() != 0);
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Qt may write lines of its own to the error output, so just those with the program's prefix
    // are counted. The size check has to stay ahead of ours[0].
    const QStringList ours = lines.filter(QStringLiteral("tarvisk:"));
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours[0].contains(named), qPrintable(ours[0]));
}

void TestLauncher::startupFailureBox_data()
{
    // The first three columns are the arguments of wantsBox() in order, and the last is its
    // answer. The terminal, offscreen, minimal and no-screen rows each change one value of the
    // first row, so each shows that this value alone turns the box off.
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("box");
    QTest::newRow("desktop menu start") << false << QStringLiteral("xcb") << true << true;
    QTest::newRow("wayland") << false << QStringLiteral("wayland") << true << true;
    QTest::newRow("from a terminal") << true << QStringLiteral("xcb") << true << false;
    QTest::newRow("offscreen") << false << QStringLiteral("offscreen") << true << false;
    QTest::newRow("minimal") << false << QStringLiteral("minimal") << true << false;
    QTest::newRow("no screen") << false << QStringLiteral("xcb") << false << false;
    QTest::newRow("no application was made") << false << QString() << false << false;
}

void TestLauncher::startupFailureBox()
{
    QFETCH(bool, terminal);
    QFETCH(QString, platform);
    QFETCH(bool, screen);
    QFETCH(bool, box);
    // The circumstances are passed in as plain values, so the rows can describe desktops that the
    // machine running the test does not have.
    QCOMPARE(tvk::startupfailure::wantsBox(terminal, platform, screen), box);
}

namespace {

// A preset "tools" in <root>/Standalone whose items write marker files in
// `markers`, one that fails, and kinds that cannot start.
void writeTools(const QString& root, const QString& markers)
{
    QList<tvk::ItemRecord> items;
    tvk::ItemRecord batch = testenv::record(QStringLiteral("Write marker"), QStringLiteral("bat"));
    // The shell creates <markers>/batch through the redirection, so the file's existence shows
    // that the script ran.
    batch.program_code = QStringLiteral("printf ran > '%1/batch'").arg(markers);
    items.append(batch);
    tvk::ItemRecord python = testenv::record(QStringLiteral("Python marker"));
    // The raw string keeps Python from reading backslashes in a path as escapes.
    python.program_code = QStringLiteral("open(r'%1/python', 'w').write(__name__)").arg(markers);
    items.append(python);
    tvk::ItemRecord failing = testenv::record(QStringLiteral("Failing"));
    failing.program_code = QStringLiteral("raise RuntimeError('it broke')");
    items.append(failing);
    tvk::ItemRecord nowhere = testenv::record(QStringLiteral("Nowhere"), QStringLiteral("bat"), QStringLiteral("file"));
    nowhere.program_path = QStringLiteral("no-folder.sh");
    items.append(nowhere);
    // The two words come back joined as "exe_code" in the message that
    // runThatCannotRunEndsWithAMessage_data() expects.
    items.append(testenv::record(QStringLiteral("Odd kind"), QStringLiteral("exe"), QStringLiteral("code")));
    // The file's base name is what the tests pass as PRESET, and the root they pass is the folder
    // above Standalone.
    testenv::writePreset(root + QStringLiteral("/Standalone/tools.tvk"), items);
}

} // namespace

void TestLauncher::runStartsTheItemAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    // When false, the environment names a folder "elsewhere" that must not come into being, which
    // shows that the root from the arguments wins.
    QTest::addColumn<bool>("rootFromEnvironment");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("batch item, root given") << QStringList{"--run", "tools", "Write marker", "<root>"} << false
                                            << "batch" << true;
    QTest::newRow("batch item, root from TARVISK_PRESET") << QStringList{"--run", "tools", "Write marker"} << true
                                                          << "batch" << true;
    // Python items are recorded too, though they run inside the process.
    QTest::newRow("python item") << QStringList{"--run", "tools", "Python marker", "<root>"} << false << "python"
                                 << true;
    QTest::newRow("from a shell without a desktop") << QStringList{"--run", "tools", "Write marker", "<root>"}
                                                    << false << "batch" << true;
}

void TestLauncher::runStartsTheItemAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, rootFromEnvironment);
    QFETCH(QString, marker);
    QFETCH(bool, recorded);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    writeTools(root, tmp.path());
    arguments.replaceInStrings(QStringLiteral("<root>"), root);
    QProcess process;
    QProcessEnvironment env = environment(rootFromEnvironment ? root : tmp.filePath(QStringLiteral("elsewhere")),
                                          tmp.path());
    // Inherited XDG variables would take precedence over HOME, so both are set: the run records
    // and usage data then land where the checks below look for them.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("data")));
    // The row is recognised by its tag, so renaming it in the _data slot would silently turn it
    // into an ordinary offscreen run.
    if (QByteArray(QTest::currentDataTag()).contains("without a desktop")) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(env);
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QByteArray error = process.readAllStandardError();
    // Checked ahead of the exit code so that a failure prints the program's own message.
    QVERIFY2(!error.contains("tarvisk:"), error.constData());
    QCOMPARE(process.exitCode(), 0);
    // The launcher's end does not prove that a script it started has finished, so the marker is
    // polled for.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tmp.filePath(marker)), 20000);
    // The run record, as a click makes it, names the item.
    const QStringList records = QDir(tmp.filePath(QStringLiteral("cache/tarvisk/runs")))
                                    .entryList({QStringLiteral("*.run")}, QDir::Files);
    QCOMPARE(records.size(), recorded ? 1 : 0);
    if (recorded) {
        // The size check above has made sure that there is a record to index. arguments[2] is the
        // item's name, after "--run" and the preset.
        const QByteArray record = testenv::readFile(tmp.filePath(QStringLiteral("cache/tarvisk/runs/") + records[0]));
        QVERIFY2(record.contains(arguments[2].toUtf8()), record.constData());
    }
    // The run counts in the user's usage data, under the key a palette on
    // that root ranks the item by.
    const QJsonDocument usage =
        QJsonDocument::fromJson(testenv::readFile(tmp.filePath(QStringLiteral("data/tarvisk/usage/usage.json"))));
    // Text that is not JSON or lacks the key gives an empty array, so such a file fails the size
    // check below and does not lead to a bad access.
    const QJsonArray used = usage.object().value(QStringLiteral("items")).toArray();
    QCOMPARE(used.size(), 1);
    const QJsonObject use = used.at(0).toObject();
    // The key is the absolute, cleaned path of the Standalone folder, here <tmp>/root/Standalone,
    // and not the root that was passed.
    QCOMPARE(use.value(QStringLiteral("library")).toString(),
             QDir::cleanPath(QFileInfo(root + QStringLiteral("/Standalone")).absoluteFilePath()));
    QCOMPARE(use.value(QStringLiteral("preset")).toString(), QStringLiteral("tools"));
    QCOMPARE(use.value(QStringLiteral("item")).toString(), arguments.at(2));
    QCOMPARE(use.value(QStringLiteral("runs")).toInt(), 1);
    // No preset folder or settings appear where none were asked for.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Standalone/tarvisk.ini")));
}

void TestLauncher::runThatCannotRunEndsWithAMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Searched for with contains(), so a row may give just the beginning of a message where the
    // rest varies, such as the name of a run log. A row that ends in a newline also fixes where
    // the line stops.
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown item") << QStringList{"--run", "tools", "Nope", "<root>"}
                                  << "tarvisk: the preset \"tools\" has no item \"Nope\"\n";
    QTest::newRow("unknown preset") << QStringList{"--run", "nope", "Write marker", "<root>"}
                                    << "tarvisk: there is no preset \"nope\" in \"<root>/Standalone\"\n";
    QTest::newRow("preset root that is not there")
        << QStringList{"--run", "tools", "Write marker", "<tmp>/none"}
        << "tarvisk: there is no preset \"tools\" in \"<tmp>/none/Standalone\"\n";
    QTest::newRow("could not start") << QStringList{"--run", "tools", "Nowhere", "<root>"}
                                     << "tarvisk: running the item failed: ";
    // Nobody sees a box on a headless platform: its text is written instead.
    QTest::newRow("kind without runner") << QStringList{"--run", "tools", "Odd kind", "<root>"}
                                         << "tarvisk: Error: unknown program type: exe_code\n";
    // The box's details say which item failed and where its run log is.
    QTest::newRow("python item that fails")
        << QStringList{"--run", "tools", "Failing", "<root>"}
        << "tarvisk: Error: it broke\ntarvisk: Item \"Failing\" failed. Its output is in the run log \"<tmp>/cache/tarvisk/runs/";
}

void TestLauncher::runThatCannotRunEndsWithAMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    writeTools(root, tmp.path());
    arguments.replaceInStrings(QStringLiteral("<root>"), root);
    arguments.replaceInStrings(QStringLiteral("<tmp>"), tmp.path());
    // The message takes the same replacements as the arguments, since it quotes the folders that
    // were passed in.
    message.replace(QStringLiteral("<root>"), root).replace(QStringLiteral("<tmp>"), tmp.path());
    QProcess process;
    QProcessEnvironment env = environment(tmp.filePath(QStringLiteral("env")), tmp.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 1 stands for a well-formed request that failed; a malformed one gives 2, see
    // runOfAnotherShapeIsRefused().
    QCOMPARE(process.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
    // Two rows name the item "Write marker" under a preset or root that does not exist; it must
    // not be run from some other place instead.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("batch"))));
    // Looking for a preset must not create the missing root.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("none"))));
    // What did not run does not count as used.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("data/tarvisk/usage/usage.json"))));
}

void TestLauncher::runThatCannotSaveItsUsageStillRuns()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    writeTools(root, tmp.path());
    // The data folder's place is taken by a file: no usage data can be saved.
    testenv::writeFile(tmp.filePath(QStringLiteral("data")), "a file");
    QProcess process;
    QProcessEnvironment env = environment(tmp.filePath(QStringLiteral("env")), tmp.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), tmp.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)),
                  {QStringLiteral("--run"), QStringLiteral("tools"), QStringLiteral("Write marker"), root});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The item counts as run even though its usage could not be saved, so this is no failure to
    // the caller.
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tmp.filePath(QStringLiteral("batch"))), 20000);
    // One line of ours says so (Qt may say its own things about the
    // environment), and nothing else is written.
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QStringList ours;
    for (const QString& line : error.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("tarvisk:")))
            ours.append(line);
    }
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours[0].startsWith(QStringLiteral("tarvisk: cannot save the usage data ")), qPrintable(error));
    // The file in the way has to survive unchanged, neither overwritten nor replaced by a folder.
    QCOMPARE(testenv::readFile(tmp.filePath(QStringLiteral("data"))), QByteArray("a file"));
}

void TestLauncher::runOfAnotherShapeIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The form allows two or three values after "--run". These rows sit just outside it, with one
    // value and with four.
    QTest::newRow("no item") << QStringList{"--run", "tools"};
    QTest::newRow("too many") << QStringList{"--run", "tools", "Write marker", "<root>", "more"};
}

void TestLauncher::runOfAnotherShapeIsRefused()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    writeTools(root, tmp.path());
    arguments.replaceInStrings(QStringLiteral("<root>"), root);
    QProcess process;
    process.setProcessEnvironment(environment(tmp.filePath(QStringLiteral("env")), tmp.path()));
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    // The whole error output is compared, so the refusal has to be the single thing written,
    // without even a line from Qt.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             QStringLiteral("tarvisk: --run takes PRESET ITEM [PRESET_ROOT]; see tarvisk --help\n"));
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("batch"))));
    // The refusal has to come before a preset folder is made from TARVISK_PRESET.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("env"))));
}

void TestLauncher::helpShowsTheRunForm()
{
    QProcess process;
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // value(1) gives an empty string when there is no second line, so short output fails the
    // comparison. The seven leading spaces match the width of "Usage: " and line the two forms up.
    QCOMPARE(lines.value(1), QStringLiteral("       tarvisk --run PRESET ITEM [PRESET_ROOT]"));
    // Two spaces before the option pick out its entry in the option list; the usage line has just
    // one there, after "tarvisk", and does not match.
    QVERIFY(lines.filter(QStringLiteral("  --run ")).size() == 1);
}

// The test process gets a QCoreApplication and so needs no display itself; the children choose
// their own platform. The include after it brings in the code that moc makes for a Q_OBJECT class
// defined in a .cpp file, and it has to follow the class.
QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
