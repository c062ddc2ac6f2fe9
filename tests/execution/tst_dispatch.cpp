/*
 * Clicks items in the main window and checks which runner a language and type pair reaches, and
 * whether that runner gets the item's path or its code. The items, or fake Python modules playing
 * the host applications, leave text in a file in a per-test folder, which the test then reads.
 * init() builds a fresh window, dialog recorder and folder for each test. The fake modules are
 * written to disk once, but just the click test puts them on sys.path, and cleanup() takes them
 * off again so that the other tests run without hosts.
 */
#include "PythonTestCode.h"

#include "DroppableListView.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"

#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Upper limit for the polled comparison, which ends as soon as the text matches, so the full time
// is spent only on a failure.
constexpr int deadlineMs = 30000;

// Stand-ins for the hosts' modules: each call is noted in the journal file.
const char* const fakeJournal = R"(path = None
def note(text):
    with open(path, "a", encoding="utf-8") as journal:
        journal.write(text + "\n")
)";
const char* const fakeMel = R"(import hostjournal
def eval(text):
    hostjournal.note("maya.mel.eval " + text)
)";
// `runtime` is an instance, so both methods are called as on the real object. They note different
// names, which lets a test tell running a file from running text.
const char* const fakePymxs = R"(import hostjournal
class _Runtime:
    def executeScriptFile(self, path):
        hostjournal.note("pymxs.runtime.executeScriptFile " + path)
        return True
    def execute(self, text):
        hostjournal.note("pymxs.runtime.execute " + text)
        return True
runtime = _Runtime()
)";
const char* const fakeMaxPlus = R"(import hostjournal
class Core:
    @staticmethod
    def EvalMAXScript(text):
        hostjournal.note("MaxPlus.Core.EvalMAXScript " + text)
        return True
)";

} // namespace

// Items whose Python code writes its item's name into a marker file show
// which item a click ran, and whether one ran at all.
class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyKeyReachesItsRunnerThroughAClick_data();
    void everyKeyReachesItsRunnerThroughAClick();

    void unknownKeyShowsErrorAndRunsNothing_data();
    void unknownKeyShowsErrorAndRunsNothing();
    void filteredRowRunsTheItemShown();
    void programTypeChoosesTheArgument_data();
    void programTypeChoosesTheArgument();
    void hostLanguageFailsWithoutBox();
    void clickFailureLeavesWindowWorking();

private:
    // The folder is new for each test, so a missing marker file means that no item of this test
    // ran.
    QString marker() const { return m_dir->filePath(QStringLiteral("marker.txt")); }
    // The path goes into a raw Python string so that backslashes stay as they are; `text` goes
    // into a plain one and must not contain a quote. Nothing keeps the opened file object, so
    // CPython closes it at once and the marker can be read right after the click.
    QString markerCode(const QString& text) const
    {
        return QStringLiteral("open(r'%1', 'w').write('%2')").arg(marker(), text);
    }
    // Appends an item and returns its index in the filtered view.
    QModelIndex addItem(const QString& name, const QString& language, const QString& type, const QString& path,
                        const QString& code);

    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    // Borrowed from m_shown: set in init() and dangling once cleanup() has reset the window.
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_hostModules;
};

// The files are shared by all tests, but the folder is not put on sys.path here. maya gets an
// empty __init__.py so that maya.mel can be imported as a module of a package.
void TestDispatch::initTestCase()
{
    const QString folder = m_hostModules.path();
    testenv::writeFile(folder + QStringLiteral("/hostjournal.py"), fakeJournal);
    testenv::writeFile(folder + QStringLiteral("/maya/__init__.py"), QByteArray());
    testenv::writeFile(folder + QStringLiteral("/maya/mel.py"), fakeMel);
    testenv::writeFile(folder + QStringLiteral("/pymxs.py"), fakePymxs);
    testenv::writeFile(folder + QStringLiteral("/MaxPlus.py"), fakeMaxPlus);
}

void TestDispatch::init()
{
    // The recorder is created before the window and dropped after it, so it is there for the
    // window's whole life.
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_shown = testenv::showWindow();
    m_window = m_shown->window.get();
    m_dir = std::make_unique<QTemporaryDir>();
}

// Taking the folder off sys.path is not enough, because a module already imported would still be
// found in sys.modules; both are cleared. pop() with a default lets this run after tests that
// never loaded the fakes. m_dir is left alone: the next init() replaces it, which removes the old
// folder.
void TestDispatch::cleanup()
{
    m_shown.reset();
    m_dialogs.reset();
    // Standalone again: no host modules for the next test.
    pythontest::python(QStringLiteral("import sys\n"
                                      "sys.path[:] = [p for p in sys.path if p != r'%1']\n"
                                      "for name in ('hostjournal', 'maya.mel', 'maya', 'pymxs', 'MaxPlus'):\n"
                                      "    sys.modules.pop(name, None)\n")
                           .arg(m_hostModules.path()));
}

void TestDispatch::everyKeyReachesItsRunnerThroughAClick_data()
{
    // Every item carries both a path and a code, each of which notes who ran
    // it: the journal shows which runner the key reached and which of the
    // two it was given. A batch file is not executable (only the shell runs
    // it), a program is: swapping any two entries of the table changes what
    // one of these rows notes.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("noted"); // with the item's {path} and {code}
    QTest::newRow("bat_code") << QStringLiteral("bat") << QStringLiteral("code") << QStringLiteral("bat_code: code");
    QTest::newRow("bat_file") << QStringLiteral("bat") << QStringLiteral("file") << QStringLiteral("bat_file: path");
    QTest::newRow("exe_file") << QStringLiteral("exe") << QStringLiteral("file") << QStringLiteral("exe_file: path");
    QTest::newRow("python_code") << QStringLiteral("python") << QStringLiteral("code")
                                 << QStringLiteral("python_code: code");
    QTest::newRow("python_file") << QStringLiteral("python") << QStringLiteral("file")
                                 << QStringLiteral("python_file: path");
    // The fake pymxs offers execute() as well, so this row also pins that code goes through
    // MaxPlus when both modules can be imported, while the file row below goes through pymxs.
    QTest::newRow("MaxScript_code") << QStringLiteral("MaxScript") << QStringLiteral("code")
                                    << QStringLiteral("MaxPlus.Core.EvalMAXScript {code}");
    QTest::newRow("MaxScript_file") << QStringLiteral("MaxScript") << QStringLiteral("file")
                                    << QStringLiteral("pymxs.runtime.executeScriptFile {path}");
    QTest::newRow("MEL_code") << QStringLiteral("MEL") << QStringLiteral("code")
                              << QStringLiteral("maya.mel.eval {code}");
    // MEL files and MEL code both end in maya.mel.eval; what tells them apart is the text, here a
    // source statement around the quoted path.
    QTest::newRow("MEL_file") << QStringLiteral("MEL") << QStringLiteral("file")
                              << QStringLiteral("maya.mel.eval source \"{path}\";");
}

void TestDispatch::everyKeyReachesItsRunnerThroughAClick()
{
#ifndef Q_OS_UNIX
    QSKIP("the batch and program items here are shell scripts");
#endif
    QFETCH(QString, language);
    QFETCH(QString, type);
    QFETCH(QString, noted);
    // The row's name doubles as the key, language and type joined by an underscore, and is what
    // the script items write into the journal.
    const QString key = QString::fromLatin1(QTest::currentDataTag());
    const QString journal = m_dir->filePath(QStringLiteral("journal.txt"));
    // The path has to be set before the click, since the journal module starts with None. The
    // fakes import the same module object from sys.modules and so see this path. Inserting at the
    // front lets the fakes win over other modules of the same name.
    pythontest::python(QStringLiteral("import sys\nsys.path.insert(0, r'%1')\nimport hostjournal\n"
                                      "hostjournal.path = r'%2'\n")
                           .arg(m_hostModules.path(), journal));

    QString path;
    QString code;
    if (language == QLatin1String("python")) {
        // The file is opened for appending, so an item that ran twice, or as both path and code,
        // would leave two lines instead of overwriting the first. The doubled backslash leaves the
        // line break for Python to interpret.
        const QString note = QStringLiteral("open(r'%1', 'a').write('%2: %3\\n')\n");
        path = m_dir->filePath(QStringLiteral("item.py"));
        testenv::writeFile(path, note.arg(journal, key, QStringLiteral("path")).toUtf8());
        code = note.arg(journal, key, QStringLiteral("code"));
    } else if (language == QLatin1String("bat") || language == QLatin1String("exe")) {
        const QString note = QStringLiteral("echo '%1: %2' >> '%3'\n");
        path = m_dir->filePath(QStringLiteral("item.sh"));
        const QByteArray script = note.arg(key, QStringLiteral("path"), journal).toUtf8();
        // A program is started directly, so it needs the #! line and the execute permission. The
        // batch file gets neither, and so works only if a shell is told to read it.
        if (language == QLatin1String("exe")) {
            testenv::writeFile(path, "#!/bin/sh\n" + script);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            testenv::writeFile(path, script);
        }
        code = note.arg(key, QStringLiteral("code"), journal);
    } else {
        // No such file is created: the fakes just note the text they receive. The blank in the
        // name shows whether the path arrives in one piece, for example as "MEL_file tool.script".
        path = m_dir->filePath(key + QStringLiteral(" tool.script"));
        code = key + QStringLiteral(" code");
    }
    const QString name = QStringLiteral("the %1 item").arg(key);
    addItem(name, language, type, path, code);

    // As the user does it: the item found through the filter, then clicked.
    m_window->widgets().filter->setText(name);
    // The count is checked first, as with no row left the index would be invalid, its rectangle
    // empty and the click would land on nothing.
    tvk::DroppableListView* list = m_window->widgets().itemList;
    QCOMPARE(list->model()->rowCount(), 1);
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // visualRect() gives viewport coordinates and item views take their mouse events there, so the
    // click goes to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());

    // For MEL_file this becomes maya.mel.eval source "<folder>/MEL_file tool.script"; with a line
    // end. Rows without placeholders only gain the line end.
    const QString expected =
        QString(noted).replace(QStringLiteral("{path}"), path).replace(QStringLiteral("{code}"), code) + QLatin1Char('\n');
    // Polled because a batch file or program is a process of its own and may write after the click
    // has returned. The whole journal is compared, so a note from the wrong runner does not match.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(testenv::readFile(journal)), expected, deadlineMs);
    QVERIFY(m_dialogs->shown.isEmpty());
}

// The row is appended to the source model, but clicks speak in rows of the filtered view, so the
// new row is mapped through the proxy. If the current filter hides the item, the returned index is
// invalid.
QModelIndex TestDispatch::addItem(const QString& name, const QString& language, const QString& type,
                                  const QString& path, const QString& code)
{
    m_window->itemsModel->appendRow(
        m_window->createItem(name, QString(), language, type, path, code, QStringLiteral("about ") + name));
    const QModelIndex source = m_window->itemsModel->index(m_window->itemsModel->rowCount() - 1, 0);
    return m_window->itemsProxyModel->mapFromSource(source);
}

void TestDispatch::unknownKeyShowsErrorAndRunsNothing_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("type");
    // Near misses of valid keys: a known language with a type it lacks, an empty half on either
    // side, and a wrong capital in either half, which shows that keys are matched by exact case.
    QTest::newRow("exe_code") << QStringLiteral("exe") << QStringLiteral("code");
    QTest::newRow("_file") << QString() << QStringLiteral("file");
    QTest::newRow("Python_code") << QStringLiteral("Python") << QStringLiteral("code");
    QTest::newRow("python_Code") << QStringLiteral("python") << QStringLiteral("Code");
    QTest::newRow("python_") << QStringLiteral("python") << QString();
}

void TestDispatch::unknownKeyShowsErrorAndRunsNothing()
{
    QFETCH(QString, language);
    QFETCH(QString, type);
    const QString script = m_dir->filePath(QStringLiteral("item.py"));
    testenv::writeFile(script, markerCode(QStringLiteral("file")).toUtf8());
    // Path and code would each write the marker, so its absence below shows that neither was run.
    m_window->itemClicked(addItem(QStringLiteral("odd"), language, type, script, markerCode(QStringLiteral("code"))));

    const QList<RecordingDialogs::Shown> boxes = m_dialogs->ofKind(QStringLiteral("critical"));
    // The count comes first because QCOMPARE leaves the test on a mismatch, which keeps first()
    // from being called on an empty list.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().parent.data(), static_cast<QWidget*>(m_window->ui.data()));
    QCOMPARE(boxes.first().title, QStringLiteral("Error"));
    // The message shows the key as it was joined, so an empty language reads "_file" and an empty
    // type "python_".
    QCOMPARE(boxes.first().text, QStringLiteral("unknown program type: %1_%2").arg(language, type));
    QVERIFY(!QFile::exists(marker()));
}

void TestDispatch::filteredRowRunsTheItemShown()
{
    for (const QString& name : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")})
        addItem(name, QStringLiteral("python"), QStringLiteral("code"), QString(), markerCode(name));
    // gamma is row 2 of the source model but row 0 of the filtered view. A click handler that used
    // the view's row in the source model would run alpha, and the marker would say so.
    m_window->widgets().filter->setText(QStringLiteral("gamma"));
    QCOMPARE(m_window->itemsProxyModel->rowCount(), 1);

    m_window->itemClicked(m_window->itemsProxyModel->index(0, 0));
    QCOMPARE(testenv::readFile(marker()), QByteArray("gamma"));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// The type doubles as the expected marker text: the script file writes "file" and the code writes
// "code", so a swapped argument shows up as the other word.
void TestDispatch::programTypeChoosesTheArgument_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("file gets the path") << QStringLiteral("file");
    QTest::newRow("code gets the code") << QStringLiteral("code");
}

void TestDispatch::programTypeChoosesTheArgument()
{
    QFETCH(QString, type);
    const QString script = m_dir->filePath(QStringLiteral("item.py"));
    testenv::writeFile(script, markerCode(QStringLiteral("file")).toUtf8());
    m_window->itemClicked(addItem(QStringLiteral("both"), QStringLiteral("python"), type, script,
                                  markerCode(QStringLiteral("code"))));
    // Read without polling, since Python items run inside the click and have finished when
    // itemClicked() returns.
    QCOMPARE(QString::fromUtf8(testenv::readFile(marker())), type);
}

// Depends on cleanup() having removed the fakes after the click test: with a fake MaxPlus still
// importable, the code would run and nothing would be thrown.
void TestDispatch::hostLanguageFailsWithoutBox()
{
    // Standalone has no 3ds Max: the runner is reached and its failure is
    // left to the click's caller.
    const QModelIndex index =
        addItem(QStringLiteral("max"), QStringLiteral("MaxScript"), QStringLiteral("code"), QString(), "box()");
    QVERIFY_THROWS_EXCEPTION(std::exception, m_window->itemClicked(index));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestDispatch::clickFailureLeavesWindowWorking()
{
    const QModelIndex failing = addItem(QStringLiteral("max"), QStringLiteral("MaxScript"), QStringLiteral("file"),
                                        QStringLiteral("/x.ms"), QString());
    const QModelIndex working = addItem(QStringLiteral("ok"), QStringLiteral("python"), QStringLiteral("code"),
                                        QString(), markerCode(QStringLiteral("ok")));
    // As the list view delivers a click: the failure ends there.
    Q_EMIT m_window->widgets().itemList->clicked(failing);
    Q_EMIT m_window->widgets().itemList->clicked(working);
    // The failing item carries no marker code, so "ok" can come only from the second click having
    // been handled after the first one failed.
    QCOMPARE(testenv::readFile(marker()), QByteArray("ok"));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// These tests show widgets, so they need the full application object, not the GUI-less main.
QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
