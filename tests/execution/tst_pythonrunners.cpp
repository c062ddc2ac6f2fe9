/*
 * Runs Python items through the window's runners in the embedded interpreter and looks at what
 * they leave: a marker file, the captured output and the recorded error boxes. There is one
 * interpreter for the whole program, started by the first item in initTestCase, so loaded modules,
 * sys.path and the helper namespace of python() carry over from test to test. init puts fresh
 * buffers in place of stdout and stderr and a fresh box recorder; cleanup checks the working
 * folder and puts the streams back.
 */
#include <pybind11/embed.h>

#include "PythonTestCode.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "python/PythonInterpreter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace py = pybind11;

namespace {

using pythontest::python;

QString pythonText(const QString& expression)
{
    return pythontest::evaluated(expression);
}

// Python text for a path, as a string literal.
QString literal(const QString& path)
{
    // A raw string keeps backslashes as they are, but the path must not contain an apostrophe or
    // end in a backslash.
    return QStringLiteral("r'%1'").arg(path);
}

} // namespace

class TestPythonRunners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void codeRunsAsMain();
    void fileIsOnlyKnownToFiles();
    void failureIsReportedAndShown();
    void codingLineKeepsLineNumbers();
    void syntaxErrorNamesSourceAndLine_data();
    void syntaxErrorNamesSourceAndLine();
    void exitRequestIsAFailure_data();
    void exitRequestIsAFailure();
    void runsShareNoNames();
    void fileRunsInItsFolder_data();
    void fileRunsInItsFolder();
    void unreadableFileRunsNothing();
    void bareFileNameIsReadButNotRun();
    void lockIsFreeBetweenRuns();
    void executableIsAPython();
    void searchPathRule_data();
    void searchPathRule();

private:
    QString out() const { return pythonText(QStringLiteral("sys.stdout.getvalue()")); }
    QString err() const { return pythonText(QStringLiteral("sys.stderr.getvalue()")); }
    QString marker() const { return m_dir->filePath(QStringLiteral("marker.txt")); }
    // Gives one line of Python, provided that value is one line itself; tests that count lines
    // rely on this. If value raises, the marker file is not created, so its absence shows that the
    // expression failed or did not run.
    QString writeMarker(const QString& value) const
    {
        // The value is worked out before the file is opened.
        return QStringLiteral("(lambda v: open(%1, 'w').write(v))(%2)\n").arg(literal(marker()), value);
    }
    QList<RecordingDialogs::Shown> boxes() const { return m_dialogs->ofKind(QStringLiteral("critical")); }

    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_launcherFolder;
};

// The check for an interpreter that has not started has to be here: Qt Test calls initTestCase
// before init, and init already runs Python code.
void TestPythonRunners::initTestCase()
{
    m_shown = testenv::showWindow();
    m_window = m_shown->window.get();
    // Start-up pays nothing for Python: it starts with the first item.
    QVERIFY(!Py_IsInitialized());
    QVERIFY(m_window->_call_PythonCode(QStringLiteral("pass")));
    QVERIFY(Py_IsInitialized());
    QVERIFY(tvk::PythonInterpreter::embedded());
}

void TestPythonRunners::init()
{
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_launcherFolder = QDir::currentPath();
    python(QStringLiteral("import io, sys\nsys.stdout = io.StringIO()\nsys.stderr = io.StringIO()\n"));
}

void TestPythonRunners::cleanup()
{
    QCOMPARE(QDir::currentPath(), m_launcherFolder);
    python(QStringLiteral("sys.stdout = sys.__stdout__\nsys.stderr = sys.__stderr__\n"));
    m_dialogs.reset();
}

void TestPythonRunners::codeRunsAsMain()
{
    // The first string ends in four spaces, which puts the marker statement inside the if block.
    QVERIFY(m_window->_call_PythonCode(QStringLiteral("if __name__ == '__main__':\n    ")
                                       + writeMarker(QStringLiteral("'main block'"))));
    QCOMPARE(testenv::readFile(marker()), QByteArray("main block"));
    QVERIFY(boxes().isEmpty());
}

void TestPythonRunners::fileIsOnlyKnownToFiles()
{
    // Looking up __file__ raises a NameError before the marker is opened, so both the result and
    // the missing file show that the name is unset.
    QVERIFY(!m_window->_call_PythonCode(writeMarker(QStringLiteral("__file__"))));
    QVERIFY(!QFile::exists(marker()));

    const QString script = m_dir->filePath(QStringLiteral("who.py"));
    testenv::writeFile(script, writeMarker(QStringLiteral("__file__")).toUtf8());
    QVERIFY(m_window->_call_PythonFile(script));
    QCOMPARE(QString::fromUtf8(testenv::readFile(marker())), script);
}

void TestPythonRunners::failureIsReportedAndShown()
{
    QVERIFY(!m_window->_call_PythonCode(QStringLiteral("x = 1\nprint('before')\nraise ValueError('bad value')\n")));
    // The script's own output comes first, then the runner adds the exception's type and its text
    // on two lines.
    QCOMPARE(out(), QStringLiteral("before\n<class 'ValueError'>\nbad value\n"));
    QVERIFY2(err().startsWith(QStringLiteral("Traceback (most recent call last):\n")), qPrintable(err()));
    QVERIFY2(err().contains(QStringLiteral("File \"tarvisk_call_PythonCode\", line 3, in <module>")), qPrintable(err()));
    QVERIFY2(err().endsWith(QStringLiteral("ValueError: bad value\n")), qPrintable(err()));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first().parent.data(), static_cast<QWidget*>(m_window->ui.data()));
    QCOMPARE(boxes().first().title, QStringLiteral("Error"));
    QCOMPARE(boxes().first().text, QStringLiteral("bad value"));
    {
        py::gil_scoped_acquire lock;
        QVERIFY(!PyErr_Occurred());
    }
}

void TestPythonRunners::codingLineKeepsLineNumbers()
{
    // The declaration goes, its line stays: inside a string the blanked
    // line shows, and the error is still on line 5.
    const QString code = QStringLiteral("# -*- coding: utf-8 -*-\ns = '''\n# coding: kept $\n# coding: gone\n'''\n")
        + writeMarker(QStringLiteral("s")) + QStringLiteral("raise KeyError('line 7')\n");
    QVERIFY(!m_window->_call_PythonCode(code));
    QCOMPARE(testenv::readFile(marker()), QByteArray("\n# coding: kept $\n\n"));
    QVERIFY2(err().contains(QStringLiteral("\"tarvisk_call_PythonCode\", line 7,")), qPrintable(err()));
}

void TestPythonRunners::syntaxErrorNamesSourceAndLine_data()
{
    QTest::addColumn<bool>("asFile");
    QTest::addColumn<QString>("name");
    QTest::newRow("code") << false << QStringLiteral("tarvisk_call_PythonCode");
    QTest::newRow("file") << true << QStringLiteral("broken.py");
}

void TestPythonRunners::syntaxErrorNamesSourceAndLine()
{
    QFETCH(bool, asFile);
    QFETCH(QString, name);
    const QString code = writeMarker(QStringLiteral("'ran'")) + QStringLiteral("x = = 1\n");
    const QString script = m_dir->filePath(QStringLiteral("sub/broken.py"));
    testenv::writeFile(script, code.toUtf8());
    QVERIFY(!(asFile ? m_window->_call_PythonFile(script) : m_window->_call_PythonCode(code)));
    QVERIFY(!QFile::exists(marker()));
    QCOMPARE(boxes().size(), 1);
    // Python puts the file's name without its folder into this message, hence broken.py and not
    // sub/broken.py.
    QCOMPARE(boxes().first().text, QStringLiteral("invalid syntax (%1, line 2)").arg(name));
    QVERIFY(out().startsWith(QStringLiteral("<class 'SyntaxError'>\n")));
}

void TestPythonRunners::exitRequestIsAFailure_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    // SystemExit and KeyboardInterrupt do not derive from Exception, so a handler for Exception
    // alone would miss these rows. exit() carries None as its code, and a bare KeyboardInterrupt
    // has an empty text.
    QTest::newRow("sys.exit(3)") << QStringLiteral("import sys\nsys.exit(3)") << QStringLiteral("3");
    QTest::newRow("raise SystemExit") << QStringLiteral("raise SystemExit('bye')") << QStringLiteral("bye");
    QTest::newRow("exit()") << QStringLiteral("exit()") << QStringLiteral("None");
    QTest::newRow("KeyboardInterrupt") << QStringLiteral("raise KeyboardInterrupt") << QString();
}

void TestPythonRunners::exitRequestIsAFailure()
{
    QFETCH(QString, code);
    QFETCH(QString, value);
    QVERIFY(!m_window->_call_PythonCode(code));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first().text, value);
    QVERIFY(out().endsWith(value + QLatin1Char('\n')));
    // Still here, and Python still runs items.
    QVERIFY(m_window->_call_PythonCode(writeMarker(QStringLiteral("'alive'"))));
    QCOMPARE(testenv::readFile(marker()), QByteArray("alive"));
}

void TestPythonRunners::runsShareNoNames()
{
    QVERIFY(m_window->_call_PythonCode(QStringLiteral("import json\nleft_behind = 1\n")));
    // An expression that names a missing variable is enough to fail. last() picks this run's box,
    // since the recorder is renewed per test and not per run.
    QVERIFY(!m_window->_call_PythonCode(QStringLiteral("left_behind")));
    QCOMPARE(boxes().last().text, QStringLiteral("name 'left_behind' is not defined"));
    QVERIFY(!m_window->_call_PythonCode(QStringLiteral("json")));
    // Loaded modules are shared: importing finds the first run's module.
    QVERIFY(m_window->_call_PythonCode(QStringLiteral("import sys\nassert 'json' in sys.modules")));
}

void TestPythonRunners::fileRunsInItsFolder_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("result");
    QTest::newRow("succeeds") << QString() << true;
    QTest::newRow("fails") << QStringLiteral("raise RuntimeError('after writing')\n") << false;
    QTest::newRow("moves away itself") << QStringLiteral("import os\nos.chdir('/')\n") << true;
}

void TestPythonRunners::fileRunsInItsFolder()
{
    QFETCH(QString, tail);
    QFETCH(bool, result);
    const QString folder = m_dir->filePath(QStringLiteral("my scripts"));
    const QString script = folder + QStringLiteral("/writer.py");
    // The file is written before tail runs, so relative.txt exists in the failing row too. The CR
    // LF after the first line checks that Windows line ends are accepted.
    testenv::writeFile(script, "open('relative.txt', 'w').write('here')\r\n" + tail.toUtf8());
    QCOMPARE(m_window->_call_PythonFile(script), result);
    QCOMPARE(testenv::readFile(folder + QStringLiteral("/relative.txt")), QByteArray("here"));
    QVERIFY(!QFile::exists(m_launcherFolder + QStringLiteral("/relative.txt")));
    // cleanup() checks that the launcher's folder is the old one again.
}

void TestPythonRunners::unreadableFileRunsNothing()
{
    const QString missing = m_dir->filePath(QStringLiteral("missing.py"));
    QVERIFY(!m_window->_call_PythonFile(missing));
    QCOMPARE(boxes().size(), 1);
    QCOMPARE(boxes().first().text, QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(missing));
    QVERIFY(out().startsWith(QStringLiteral("<class 'FileNotFoundError'>\n")));

    // Text that is not UTF-8 is refused, not guessed at.
    const QString latin1 = m_dir->filePath(QStringLiteral("latin1.py"));
    // toLatin1 writes the accented letter as the single byte E9. In UTF-8 that byte opens a
    // sequence of three, and the plain s after it does not continue it, so decoding fails.
    testenv::writeFile(latin1, writeMarker(QStringLiteral("'r\xe9sum\xe9'")).toLatin1());
    QVERIFY(!m_window->_call_PythonFile(latin1));
    QVERIFY(!QFile::exists(marker()));
    QVERIFY(boxes().last().text.contains(QStringLiteral("can't decode")));
}

void TestPythonRunners::bareFileNameIsReadButNotRun()
{
    const QString folder = m_dir->filePath(QStringLiteral("cwd"));
    testenv::writeFile(folder + QStringLiteral("/bare.py"), writeMarker(QStringLiteral("'ran'")).toUtf8());
    QVERIFY(QDir::setCurrent(folder));
    const QString inside = QDir::currentPath();
    // The file is there and readable, so the exception is about the name having no folder to run
    // in. It is thrown to the caller and not shown in a box, unlike a Python error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_window->_call_PythonFile(QStringLiteral("bare.py")));
    // Checked before the test itself moves back, or a change made by the runner would be hidden.
    QCOMPARE(QDir::currentPath(), inside);
    QVERIFY(QDir::setCurrent(m_launcherFolder));
    QVERIFY(!QFile::exists(marker()));
    QVERIFY(boxes().isEmpty());
}

void TestPythonRunners::lockIsFreeBetweenRuns()
{
    // A thread that a script starts keeps running once the item is done.
    QVERIFY(m_window->_call_PythonCode(QStringLiteral("import threading\n"
                                                      "threading.Thread(target=lambda: ")
                                       + writeMarker(QStringLiteral("'from the thread'")).trimmed()
                                       + QStringLiteral(").start()\n")));
    // The launcher's thread must have given up the lock here. If it kept it, the new thread could
    // not run Python code and the marker would stay empty.
    QVERIFY(!PyGILState_Check());
    QTRY_COMPARE_WITH_TIMEOUT(testenv::readFile(marker()), QByteArray("from the thread"), 30000);
}

void TestPythonRunners::executableIsAPython()
{
    // A script that starts sys.executable must not start a second launcher.
    QVERIFY(m_window->_call_PythonCode(
        QStringLiteral("import subprocess, sys\n")
        + writeMarker(QStringLiteral("subprocess.run([sys.executable, '-c', 'print(6 * 7)'], "
                                     "capture_output=True, text=True, timeout=60).stdout"))));
    QCOMPARE(testenv::readFile(marker()), QByteArray("42\n"));
}

void TestPythonRunners::searchPathRule_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("listedSecond");
    QTest::addColumn<int>("expectedIndex"); // -1: not listed
    QTest::newRow("missing folder") << false << false << -1;
    QTest::newRow("new folder goes first") << true << false << 0;
    QTest::newRow("listed folder stays where it is") << true << true << 1;
}

void TestPythonRunners::searchPathRule()
{
    QFETCH(bool, exists);
    QFETCH(bool, listedSecond);
    QFETCH(int, expectedIndex);
    const QString folder = m_dir->filePath(QStringLiteral("site-packages"));
    if (exists)
        QVERIFY(QDir().mkpath(folder));
    // A copy, so the changes below do not reach it; the last line puts the old entries back into
    // the same list for the rows that follow.
    python(QStringLiteral("saved_path = list(sys.path)"));
    if (listedSecond)
        python(QStringLiteral("sys.path.insert(1, %1)").arg(literal(folder)));
    // Taken after the insertion, so the row with a listed folder expects no growth.
    const QString before = pythonText(QStringLiteral("len(sys.path)"));
    {
        py::gil_scoped_acquire lock;
        // The second call must change nothing: the count below stays 1 for a folder that exists
        // and 0 for a missing one.
        tvk::PythonInterpreter::extendSearchPath(folder);
        tvk::PythonInterpreter::extendSearchPath(folder);
    }
    const QString index = QStringLiteral("(sys.path.index(%1) if %1 in sys.path else -1)").arg(literal(folder));
    QCOMPARE(pythonText(index).toInt(), expectedIndex);
    QCOMPARE(pythonText(QStringLiteral("sys.path.count(%1)").arg(literal(folder))).toInt(), expectedIndex < 0 ? 0 : 1);
    QCOMPARE(pythonText(QStringLiteral("len(sys.path)")).toInt(),
             before.toInt() + ((exists && !listedSecond) ? 1 : 0));
    python(QStringLiteral("sys.path[:] = saved_path"));
}

QTEST_MAIN(TestPythonRunners)
#include "tst_pythonrunners.moc"
