/*
 * Runs MEL and MaxScript items through the window's runners against fake host modules written to a
 * temporary folder. initTestCase writes the modules and stores their two folders in Python as
 * host_folders; a test calls provideHosts to make them importable, runs an item and reads the
 * recorded calls back from sys.modules. cleanup takes the folders off sys.path and drops the
 * loaded modules, so a test that skips provideHosts sees a Python without the fakes.
 */
#include <pybind11/embed.h>

#include "PythonTestCode.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "python/PythonInterpreter.h"
#include "roles.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace py = pybind11;

// Stand-ins for the hosts' modules record what the runners pass them.
namespace {

const QByteArray fakeMel = R"(calls = []
fail = None
def eval(text):
    calls.append(text)
    if fail:
        raise RuntimeError(fail)
)";

// The method's name is recorded with its argument, so a test can tell which way in was used.
// execute returns 0, a false value, which lets a test see that the result comes back from the
// runner.
const QByteArray fakePymxs = R"(calls = []
class _Runtime:
    def executeScriptFile(self, path):
        calls.append(('executeScriptFile', path))
        return True
    def execute(self, text):
        calls.append(('execute', text))
        return 0
runtime = _Runtime()
)";

// Kept in a folder of its own, so the fallback to pymxs can be tested by leaving that folder off
// sys.path.
const QByteArray fakeMaxPlus = R"(calls = []
class Core:
    @staticmethod
    def EvalMAXScript(text):
        calls.append(text)
        return 1
)";

using pythontest::python;

QString pythonRepr(const QString& expression)
{
    return pythontest::evaluated(expression, true);
}

// Python's repr of a text, for comparing recorded calls.
QString repr(const QString& text)
{
    // The interpreter has to run before the lock can be taken, and the lock has to be held while
    // the py::str objects are made and destroyed.
    tvk::PythonInterpreter::ensureStarted();
    py::gil_scoped_acquire lock;
    return QString::fromStdString(py::repr(py::str(text.toStdString())).cast<std::string>());
}

} // namespace

class TestHostScripts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void missingHostIsReportedWithoutBox_data();
    void missingHostIsReportedWithoutBox();
    void melCodeIsPassedUnchanged();
    void melFileIsSourcedAsOneString();
    void hostErrorCarriesItsTraceback();
    void maxScriptFilePathIsPassedUnchanged();
    void maxScriptCodeUsesMaxPlusWhenThere();
    void maxScriptCodeFallsBackToPymxs();
    void clickReachesTheHost();

private:
    void provideHosts(bool withMaxPlus);

    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* m_window = nullptr;
    QTemporaryDir m_modules;
};

void TestHostScripts::initTestCase()
{
    m_shown = testenv::showWindow();
    m_window = m_shown->window.get();
    testenv::writeFile(m_modules.filePath(QStringLiteral("hosts/maya/__init__.py")), QByteArray());
    testenv::writeFile(m_modules.filePath(QStringLiteral("hosts/maya/mel.py")), fakeMel);
    testenv::writeFile(m_modules.filePath(QStringLiteral("hosts/pymxs.py")), fakePymxs);
    testenv::writeFile(m_modules.filePath(QStringLiteral("maxplus/MaxPlus.py")), fakeMaxPlus);
    python(QStringLiteral("import sys\nhost_folders = [r'%1', r'%2']\n")
               .arg(m_modules.filePath(QStringLiteral("hosts")), m_modules.filePath(QStringLiteral("maxplus"))));
}

void TestHostScripts::init()
{
    m_dialogs = std::make_unique<RecordingDialogs>();
}

void TestHostScripts::cleanup()
{
    // No host failure shows a box; each test starts without host modules.
    QVERIFY(m_dialogs->shown.isEmpty());
    m_dialogs.reset();
    // Dropping the modules from sys.modules matters as much as the path: a cached module would
    // still import, with its old calls and fail. The default None covers the ones that a test did
    // not load.
    python(QStringLiteral("sys.path[:] = [p for p in sys.path if p not in host_folders]\n"
                          "for name in ('maya.mel', 'maya', 'pymxs', 'MaxPlus'):\n"
                          "    sys.modules.pop(name, None)\n"));
}

void TestHostScripts::provideHosts(bool withMaxPlus)
{
    python(QStringLiteral("sys.path.insert(0, host_folders[0])\n"));
    if (withMaxPlus)
        python(QStringLiteral("sys.path.insert(0, host_folders[1])\n"));
}

void TestHostScripts::missingHostIsReportedWithoutBox_data()
{
    QTest::addColumn<std::function<bool(tvk::tarvisk&)>>("run");
    QTest::addColumn<QString>("module");
    using Run = std::function<bool(tvk::tarvisk&)>;
    // The lambda is wrapped in Run because Qt Test checks the type of a value against its column,
    // and a lambda has a type of its own.
    QTest::newRow("MEL code") << Run([](tvk::tarvisk& w) { return w._call_MELCode(QStringLiteral("ls;")); })
                              << QStringLiteral("maya");
    QTest::newRow("MEL file") << Run([](tvk::tarvisk& w) { return w._call_MELFile(QStringLiteral("/a.mel")); })
                              << QStringLiteral("maya");
    // With neither module present the error names pymxs, the fallback, and not MaxPlus.
    QTest::newRow("MaxScript code")
        << Run([](tvk::tarvisk& w) { return w._call_MaxScriptCode(QStringLiteral("1 + 1")); })
        << QStringLiteral("pymxs");
    QTest::newRow("MaxScript file")
        << Run([](tvk::tarvisk& w) { return w._call_MaxScriptFile(QStringLiteral("/a.ms")); })
        << QStringLiteral("pymxs");
}

void TestHostScripts::missingHostIsReportedWithoutBox()
{
    QFETCH(std::function<bool(tvk::tarvisk&)>, run);
    QFETCH(QString, module);
    try {
        run(*m_window);
        QFAIL("a runner without its host must fail");
    } catch (const std::exception& error) {
        // Raised by the import itself, it has no Python frames to show.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("ModuleNotFoundError: No module named '%1'\n").arg(module));
    }
}

void TestHostScripts::melCodeIsPassedUnchanged()
{
    provideHosts(false);
    const QString code = QStringLiteral("string $s = \"a\\\\b\";\r\nprint $s; // coding\n");
    QVERIFY(m_window->_call_MELCode(code));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['maya.mel'].calls")), QLatin1Char('[') + repr(code) + QLatin1Char(']'));
}

void TestHostScripts::melFileIsSourcedAsOneString()
{
    provideHosts(false);
    // The path becomes a MEL string: backslashes turn into slashes, the double quotes get a
    // backslash, the apostrophe stays. The slashes must be turned before the quotes are escaped,
    // or the added backslashes would turn as well.
    QVERIFY(m_window->_call_MELFile(QStringLiteral("C:\\my scripts\\it's \"odd\".mel")));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['maya.mel'].calls")),
             QLatin1Char('[') + repr(QStringLiteral("source \"C:/my scripts/it's \\\"odd\\\".mel\";")) + QLatin1Char(']'));
}

void TestHostScripts::hostErrorCarriesItsTraceback()
{
    provideHosts(false);
    // This import caches the module, so the runner's own import finds the same object with fail
    // set.
    python(QStringLiteral("import maya.mel\nmaya.mel.fail = 'Cannot find procedure \"nope\".'\n"));
    try {
        m_window->_call_MELCode(QStringLiteral("nope;"));
        QFAIL("the host's error must end the run");
    } catch (const std::exception& error) {
        const QString what = QString::fromUtf8(error.what());
        QVERIFY2(what.contains(QStringLiteral("mel.py\", line 6, in eval")), qPrintable(what));
        QVERIFY2(what.endsWith(QStringLiteral("RuntimeError: Cannot find procedure \"nope\".\n")), qPrintable(what));
    }
    // A Python error left pending would surface in a later, unrelated call; asking for it needs
    // the lock.
    py::gil_scoped_acquire lock;
    QVERIFY(!PyErr_Occurred());
}

void TestHostScripts::maxScriptFilePathIsPassedUnchanged()
{
    provideHosts(true);
    const QString path = QStringLiteral("C:\\max scripts\\tool's.ms");
    QVERIFY(m_window->_call_MaxScriptFile(path));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['pymxs'].calls")),
             QStringLiteral("[('executeScriptFile', %1)]").arg(repr(path)));
    // A module that was not imported makes get return None and ends the expression there, so None
    // shows that MaxPlus was not even loaded.
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules.get('MaxPlus') and sys.modules['MaxPlus'].calls")),
             QStringLiteral("None"));
}

void TestHostScripts::maxScriptCodeUsesMaxPlusWhenThere()
{
    provideHosts(true);
    const QString code = QStringLiteral("print \"hi\"\nsphere()");
    QVERIFY(m_window->_call_MaxScriptCode(code));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['MaxPlus'].calls")), QLatin1Char('[') + repr(code) + QLatin1Char(']'));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules.get('pymxs') and sys.modules['pymxs'].calls")),
             QStringLiteral("None"));
}

void TestHostScripts::maxScriptCodeFallsBackToPymxs()
{
    provideHosts(false);
    const QString code = QStringLiteral("box()");
    // The host's result (0 here) is what the runner returns.
    QVERIFY(!m_window->_call_MaxScriptCode(code));
    // A false result could also come from a run that did nothing; the recorded call rules that
    // out.
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['pymxs'].calls")),
             QStringLiteral("[('execute', %1)]").arg(repr(code)));
}

void TestHostScripts::clickReachesTheHost()
{
    provideHosts(false);
    tvk::ItemRecord r = testenv::record(QStringLiteral("mel tool"), QStringLiteral("MEL"), QStringLiteral("file"));
    r.program_path = QStringLiteral("/tools/mel tool.mel");
    m_window->itemsModel->appendRow(m_window->createItem(r.name, r.icon_path, r.language, r.program_type,
                                                         r.program_path, r.program_code, r.description));
    // The new row is the last one of the source model. itemClicked gets an index of the proxy
    // model, so the source index is mapped first.
    const QModelIndex source = m_window->itemsModel->index(m_window->itemsModel->rowCount() - 1, 0);
    m_window->itemClicked(m_window->itemsProxyModel->mapFromSource(source));
    QCOMPARE(pythonRepr(QStringLiteral("sys.modules['maya.mel'].calls")),
             QStringLiteral("['source \"/tools/mel tool.mel\";']"));
}

QTEST_MAIN(TestHostScripts)
#include "tst_hostscripts.moc"
