// The standalone program links no Python: the main module and Python's
// library load with the first script item. This program links what the
// program links, so the loading itself is what runs here.
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#include <tlhelp32.h>
#else
#include <link.h>
#endif

#include <cstring>
#include <memory>

namespace {

// How Python's library and the main module are named once loaded.
#ifdef Q_OS_WIN
const char* const pythonLibrary = "\\python3"; // python311.dll
// The leading separator and the closing dot tie the match to a whole base name, so "\_tarvisk.pyd"
// is found while a library called "x_tarvisk.pyd" is not.
const char* const mainModule = "\\_tarvisk."; // _tarvisk.pyd
#else
const char* const pythonLibrary = "libpython";
const char* const mainModule = "/_tarvisk.";
#endif

// Whether a loaded library's file name contains `part`.
bool loaded(const char* part)
{
#ifdef Q_OS_WIN
    // Process id 0 stands for the calling process, so the snapshot lists the modules of this test
    // program.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    MODULEENTRY32W module{};
    // Module32FirstW fails unless the structure's size is set beforehand.
    module.dwSize = sizeof(module);
    // The walk ends at the first hit. If Module32FirstW gives nothing, the body never runs and the
    // answer stays false.
    for (BOOL more = Module32FirstW(snapshot, &module); more && !found; more = Module32NextW(snapshot, &module))
        found = QString::fromWCharArray(module.szExePath).contains(QLatin1String(part), Qt::CaseInsensitive);
    CloseHandle(snapshot);
    return found;
#else
    // The callback below must be a plain function pointer, so the lambda can capture nothing. The
    // wanted text goes in and the result comes out through this one structure.
    struct Search {
        const char* part;
        bool found;
    } search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            // Zero tells dl_iterate_phdr to go on to the next library; a later library without the
            // text leaves an earlier hit in place.
            return 0;
        },
        &search);
    return search.found;
#endif
}

} // namespace

// The slots run in declared order on one window, and the order matters: the absence of Python can
// be checked only before the first script item has run.
class TestScriptEngineLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstItemLoadsPythonAndRunsIt();
    void extensionModulesFindPython();
    void mainModuleSeesTheProgramsState();
    void melWithoutHostReportsAndKeepsRunning();

private:
    QString marker(const QString& name) const { return QDir(m_scratch.path()).filePath(name); }
    // Builds Python code that writes the text of an expression to a marker file, which is how a
    // test gets a value back from a script. With "first" and "6 * 7" the file holds "42". The raw
    // string keeps backslashes of a Windows path as they are.
    QString writing(const QString& name, const QString& expression) const
    {
        // Both arguments are put in by one call, so a "%1" or "%2" inside the path or the
        // expression would not be replaced again.
        return QStringLiteral("with open(r'%1', 'w') as f:\n    f.write(str(%2))\n").arg(marker(name), expression);
    }

    // Members go in reverse order: the window first, then the dialog recorder, then the folder
    // with the markers.
    QTemporaryDir m_scratch;
    RecordingDialogs m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
};

void TestScriptEngineLoad::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    m_shown = testenv::showWindow();
    // Asked after the window is up and before any item runs, so a hit here would mean that
    // starting the program already pulled the library in.
    QVERIFY2(!loaded(pythonLibrary), "Python's library must not load with the window");
    QVERIFY2(!loaded(mainModule), "the main module must not load with the window");
}

void TestScriptEngineLoad::firstItemLoadsPythonAndRunsIt()
{
    QVERIFY(m_shown->window->_call_PythonCode(writing(QStringLiteral("first"), QStringLiteral("6 * 7"))));
    QCOMPARE(testenv::readFile(marker(QStringLiteral("first"))), QByteArray("42"));
    QVERIFY(loaded(pythonLibrary));
    QVERIFY(loaded(mainModule));
    QVERIFY(m_dialogs.ofKind(QStringLiteral("critical")).isEmpty());
}

// Python's extension modules take Python's symbols from the global scope.
void TestScriptEngineLoad::extensionModulesFindPython()
{
    // The three imports come before the write, so one module that cannot load raises an error and
    // the marker is never written.
    const QString code = QStringLiteral("import _ctypes, _json, _decimal\n")
                         + writing(QStringLiteral("ext"), QStringLiteral("_json.__name__"));
    QVERIFY(m_shown->window->_call_PythonCode(code));
    QCOMPARE(testenv::readFile(marker(QStringLiteral("ext"))), QByteArray("_json"));
}

// Importing the module from an item gives the module that is already loaded,
// with the program's mode and package folder.
void TestScriptEngineLoad::mainModuleSeesTheProgramsState()
{
    const QString code =
        QStringLiteral("import sys\nsys.path.insert(0, r'%1')\nimport _tarvisk\n").arg(TARVISK_PACKAGE_DIR)
        + writing(QStringLiteral("module"),
                  QStringLiteral("'|'.join([_tarvisk._mode, _tarvisk.tarvisk_path, "
                                 "str(_tarvisk._tarviskWndInst is not None)])"));
    QVERIFY(m_shown->window->_call_PythonCode(code));
    // The window exists, yet the module's _tarviskWndInst is expected to be None in this mode,
    // hence "False" as the last part.
    QCOMPARE(QString::fromUtf8(testenv::readFile(marker(QStringLiteral("module")))),
             QStringLiteral("Standalone|%1|False").arg(QDir::toNativeSeparators(TARVISK_PACKAGE_DIR)));
}

void TestScriptEngineLoad::melWithoutHostReportsAndKeepsRunning()
{
    // The call must end in an exception and not in a crash; the Python item that follows shows
    // that the window still runs scripts afterwards.
    QVERIFY_THROWS_EXCEPTION(std::exception, m_shown->window->_call_MELCode(QStringLiteral("print 1;")));
    QVERIFY(m_shown->window->_call_PythonCode(writing(QStringLiteral("after"), QStringLiteral("1"))));
    QCOMPARE(testenv::readFile(marker(QStringLiteral("after"))), QByteArray("1"));
}

QTEST_MAIN(TestScriptEngineLoad)
#include "tst_scriptengineload.moc"
