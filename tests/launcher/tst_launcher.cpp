#include "TestEnvironment.h"
#include "app/StartupFailure.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The launcher program, run as a separate process.
class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetRootFromArguments_data();
    void presetRootFromArguments();
    void helpAndVersionAnswerAndMakeNothing_data();
    void helpAndVersionAnswerAndMakeNothing();
    void startupFailureEndsWithOneClearLine_data();
    void startupFailureEndsWithOneClearLine();
    void startupFailureBox_data();
    void startupFailureBox();

private:
    static QString program(const QString& packageDir);
    static QProcessEnvironment environment(const QString& presetEnv, const QString& profile);
};

QString TestLauncher::program(const QString& packageDir)
{
    return packageDir + QStringLiteral("/tarvisk");
}

QProcessEnvironment TestLauncher::environment(const QString& presetEnv, const QString& profile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (presetEnv.isNull())
        env.remove(QStringLiteral("TARVISK_PRESET"));
    else
        env.insert(QStringLiteral("TARVISK_PRESET"), presetEnv);
    env.insert(QStringLiteral("USERPROFILE"), profile);
    env.insert(QStringLiteral("HOME"), profile);
    return env;
}

void TestLauncher::presetRootFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedFolder"); // relative to the temporary folder
    QTest::newRow("none: environment") << QStringList{} << QStringLiteral("env/Standalone");
    QTest::newRow("one: that folder") << QStringList{QStringLiteral("<tmp>/arg")} << QStringLiteral("arg/Standalone");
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
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("<tmp>"), tmp.path());
    QProcess process;
    process.setProcessEnvironment(environment(tmp.filePath(QStringLiteral("env")), tmp.path()));
    process.setWorkingDirectory(tmp.path());
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), arguments);
    QVERIFY(process.waitForStarted());
    // The window seeds its preset folder while it is built; then it waits for
    // the user, so the test ends it.
    const QString settled = tmp.filePath(expectedFolder + QStringLiteral("/sample.tvk"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(settled), 20000);
    process.kill();
    process.waitForFinished();
    const QStringList made = QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made, QStringList{expectedFolder.section(QLatin1Char('/'), 0, 0)});
}

void TestLauncher::helpAndVersionAnswerAndMakeNothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("Usage: tarvisk [PRESET_ROOT]");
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
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(tmp.path());
    process.start(program(QStringLiteral(TARVISK_PACKAGE_DIR)), {option});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(out.endsWith(QLatin1Char('\n')));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestLauncher::startupFailureEndsWithOneClearLine_data()
{
    QTest::addColumn<QString>("removedResource");
    QTest::addColumn<bool>("noPresetRoot");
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
        const QString file = it.next();
        const QString target = package.filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY(QFile::copy(file, target));
    }
    if (!removedResource.isEmpty())
        QVERIFY(QFile::remove(package.filePath(QStringLiteral("resource/") + removedResource)));

    QTemporaryDir tmp;
    QProcess process;
    QProcessEnvironment env = environment(noPresetRoot ? QString() : tmp.filePath(QStringLiteral("env")), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(env);
    process.start(program(package.path()), {});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList ours = lines.filter(QStringLiteral("tarvisk:"));
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours[0].contains(named), qPrintable(ours[0]));
}

void TestLauncher::startupFailureBox_data()
{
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
    QCOMPARE(tvk::startupfailure::wantsBox(terminal, platform, screen), box);
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
