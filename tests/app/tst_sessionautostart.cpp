/*
 * Checks that the session's autostart entry can be written, found and removed again, and that a
 * program and its arguments are quoted into the command line that the platform expects. The place
 * of the entry is redirected before the first test function runs, so the functions share one
 * folder or registry key, and the clean-up after each leaves no entry for the next. The quoting
 * rows look only at the string that is returned.
 */
#include "TestEnvironment.h"
#include "app/SessionAutostart.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tvk;

// Starting the palette with the session: the user's autostart entry (or Run
// key), written and removed.
class TestSessionAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void enableWritesTheEntryAndDisableRemovesIt();
    void commandLineQuoting_data();
    void commandLineQuoting();

private:
    QTemporaryDir m_config;
    // Declared after m_config, so it is destroyed first, while the folder it names still exists.
    std::optional<ScopedEnv> m_configEnv;
};

void TestSessionAutostart::initTestCase()
{
    // The user's own session is not touched: the entry goes to a folder of
    // the test's (on Windows, Wine's registry of the test's prefix).
    m_configEnv.emplace("XDG_CONFIG_HOME", m_config.path());
    // Comes after the variable is set, so that it acts on the test's folder. A registry key can
    // still hold the entry of an earlier run that was cut short, and the first check expects none.
    sessionautostart::disable();
}

void TestSessionAutostart::cleanup()
{
    // Runs after each test function and data row, also when a failed check left the function early
    // with its entry still written.
    sessionautostart::disable();
}

void TestSessionAutostart::enableWritesTheEntryAndDisableRemovesIt()
{
    QVERIFY(!sessionautostart::isEnabled());
    const QString program = QStringLiteral("/opt/tar visk/tarvisk");
    const QStringList arguments{QStringLiteral("--hidden"), QStringLiteral("/home/ann/my presets")};
    QVERIFY(sessionautostart::enable(program, arguments));
    QVERIFY(sessionautostart::isEnabled());
#ifdef Q_OS_WIN
    const QSettings run(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                        QSettings::NativeFormat);
    QCOMPARE(run.value(QStringLiteral("tarvisk")).toString(),
             QStringLiteral("\"\\opt\\tar visk\\tarvisk\" --hidden \"/home/ann/my presets\""));
#else
    const QString path = m_config.filePath(QStringLiteral("autostart/org.tarvisk.tarvisk.desktop"));
    QCOMPARE(sessionautostart::location(), path);
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    // The raw bytes are compared, because QSettings would take the quotes for its own syntax and
    // return a changed value.
    const QByteArray text = testenv::readFile(path);
    QVERIFY2(text.contains("\nExec=\"/opt/tar visk/tarvisk\" --hidden \"/home/ann/my presets\"\n"), text.constData());
#endif
    // Writing it again replaces it; removing it twice is no failure.
    QVERIFY(sessionautostart::enable(program, {QStringLiteral("--hidden")}));
    QVERIFY(sessionautostart::disable());
    QVERIFY(!sessionautostart::isEnabled());
    QVERIFY(sessionautostart::disable());
}

void TestSessionAutostart::commandLineQuoting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
#ifdef Q_OS_WIN
    QTest::newRow("plain") << QStringList{QStringLiteral("--hidden")}
                           << QStringLiteral("\"C:\\t\\tarvisk.exe\" --hidden");
    // A lone backslash before the closing quote would escape that quote, so the trailing one is
    // doubled.
    QTest::newRow("space") << QStringList{QStringLiteral("C:\\My Presets\\")}
                           << QStringLiteral("\"C:\\t\\tarvisk.exe\" \"C:\\My Presets\\\\\"");
    QTest::newRow("quote") << QStringList{QStringLiteral("a\"b")}
                           << QStringLiteral("\"C:\\t\\tarvisk.exe\" \"a\\\"b\"");
#else
    // As a desktop entry's Exec value: quoted arguments, and backslashes
    // escaped once more for the value itself.
    QTest::newRow("plain") << QStringList{QStringLiteral("--hidden")} << QStringLiteral("/t/tarvisk --hidden");
    QTest::newRow("space") << QStringList{QStringLiteral("/my presets")}
                           << QStringLiteral("/t/tarvisk \"/my presets\"");
    // Two layers: $HOME"x is first quoted as "\$HOME\"x", then each backslash is doubled, which
    // gives "\\$HOME\\"x".
    QTest::newRow("dollar and quote") << QStringList{QStringLiteral("$HOME\"x")}
                                      << QStringLiteral("/t/tarvisk \"\\\\$HOME\\\\\"x\"");
    // A single percent sign starts a field code in an Exec value, so a literal one is written
    // twice.
    QTest::newRow("percent") << QStringList{QStringLiteral("100%")} << QStringLiteral("/t/tarvisk \"100%%\"");
#endif
}

void TestSessionAutostart::commandLineQuoting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("C:/t/tarvisk.exe");
#else
    const QString program = QStringLiteral("/t/tarvisk");
#endif
    QCOMPARE(sessionautostart::commandLine(program, arguments), line);
}

QTEST_GUILESS_MAIN(TestSessionAutostart)
#include "tst_sessionautostart.moc"
