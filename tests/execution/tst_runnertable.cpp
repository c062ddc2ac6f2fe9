/*
 * Clicks rows of a palette context through a Dispatcher whose runners do nothing but note their
 * key and argument, then compares the notes. The key is language, underscore and program type, as
 * in "bat_file". A key with a runner must give one noted call and no box; a key without one must
 * give one critical box and no call. init() rebuilds context, log, table and dispatcher before
 * every data row, and cleanup() takes the dispatcher down before the objects it was built on.
 */
#include "FakePaletteContext.h"
#include "RecordingDialogs.h"
#include "execution/Dispatcher.h"
#include "execution/RunLog.h"
#include "execution/RunnerTable.h"
#include "items/ItemFilterProxy.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Dispatch through the runner table alone, against a palette context
// without a window: which runner a row reaches and with what.
class TestRunnerTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rowReachesTheRunnerOfItsKeyWithPathOrCode_data();
    void rowReachesTheRunnerOfItsKeyWithPathOrCode();
    void keyWithoutRunnerShowsErrorOverTheContextsWindow_data();
    void keyWithoutRunnerShowsErrorOverTheContextsWindow();
    void filteredRowRunsTheItemShownThere();

private:
    // Adds a runner that notes its key and argument.
    void addNoting(const QString& key);

    // Stays until the next init() replaces it, so the log built on its path is gone before the
    // folder is.
    std::unique_ptr<QTemporaryDir> m_runs;
    std::unique_ptr<FakePaletteContext> m_context;
    std::unique_ptr<tvk::RunLog> m_log;
    tvk::RunnerTable m_table;
    // One entry per runner call: key, a space, the argument.
    QStringList m_calls;
    std::unique_ptr<tvk::Dispatcher> m_dispatcher;
};

void TestRunnerTable::init()
{
    m_runs = std::make_unique<QTemporaryDir>();
    m_context = std::make_unique<FakePaletteContext>();
    m_log = std::make_unique<tvk::RunLog>(m_runs->path());
    // The test object is the same for all rows, so runners of the previous row would otherwise
    // stay.
    m_table = tvk::RunnerTable();
    m_calls.clear();
    // The error rows need "exe_code", "_file", "mel_file" and "MaxScript_code" to be missing here.
    for (const char* key : {"bat_file", "bat_code", "python_code", "MEL_file"})
        addNoting(QString::fromLatin1(key));
    // Comes last: it is built on the context, the log and the filled table.
    m_dispatcher = std::make_unique<tvk::Dispatcher>(*m_context, *m_log, m_table);
}

void TestRunnerTable::cleanup()
{
    m_dispatcher.reset();
    m_log.reset();
    m_context.reset();
}

// The lambda copies the key, because init() passes a temporary that is gone once this returns.
void TestRunnerTable::addNoting(const QString& key)
{
    m_table.add(key, [this, key](const QString& argument) {
        m_calls.append(key + QLatin1Char(' ') + argument);
        return true;
    });
}

void TestRunnerTable::rowReachesTheRunnerOfItsKeyWithPathOrCode_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("programType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file gets the path") << "bat" << "file" << "bat_file /tools/build.bat";
    QTest::newRow("code gets the code") << "bat" << "code" << "bat_code echo hi";
    // The path ends in .bat although the language is MEL: the key must come from the language, not
    // from the file's suffix.
    QTest::newRow("another kind") << "MEL" << "file" << "MEL_file /tools/build.bat";
    QTest::newRow("code of a script kind") << "python" << "code" << "python_code echo hi";
}

void TestRunnerTable::rowReachesTheRunnerOfItsKeyWithPathOrCode()
{
    QFETCH(QString, language);
    QFETCH(QString, programType);
    QFETCH(QString, expected);
    // Path and code are both set, so handing over the wrong one shows in the noted argument.
    const QModelIndex row = m_context->append(
        {QStringLiteral("Build"), QString(), QString(), language, programType, QStringLiteral("/tools/build.bat"),
         QStringLiteral("echo hi")});
    RecordingDialogs dialogs;
    m_dispatcher->itemClicked(row);
    QCOMPARE(m_calls, QStringList{expected});
    QVERIFY(dialogs.shown.isEmpty());
}

void TestRunnerTable::keyWithoutRunnerShowsErrorOverTheContextsWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("programType");
    QTest::newRow("a program has no code") << "exe" << "code";
    QTest::newRow("no language") << "" << "file";
    // "MEL_file" has a runner, so a lookup that ignored case would find it and fail this row.
    QTest::newRow("letter case counts") << "mel" << "file";
    QTest::newRow("kind without runner") << "MaxScript" << "code";
}

void TestRunnerTable::keyWithoutRunnerShowsErrorOverTheContextsWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, programType);
    const QModelIndex row = m_context->append(
        {QStringLiteral("Odd"), QString(), QString(), language, programType, QStringLiteral("/x"), QString()});
    RecordingDialogs dialogs;
    m_dispatcher->itemClicked(row);
    QVERIFY(m_calls.isEmpty());
    // Must come before the indexing below: a failed compare leaves the function.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.shown[0].parent.data(), m_context->dialogParent());
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.shown[0].text,
             QStringLiteral("unknown program type: ") + language + QLatin1Char('_') + programType);
}

void TestRunnerTable::filteredRowRunsTheItemShownThere()
{
    // "^d" fits Deploy alone, ignoring case; Build has its d at the end.
    for (const char* name : {"Clean", "Build", "Deploy"})
        m_context->append({QString::fromLatin1(name), QString(), QString(), QStringLiteral("bat"),
                           QStringLiteral("code"), QString(), QStringLiteral("echo ") + QString::fromLatin1(name)});
    m_context->shownItems().setFilterPattern(QStringLiteral("^d"));
    QCOMPARE(m_context->shownItems().rowCount(), 1);
    // Row 0 of the proxy is row 2 of the source; taking the number for a source row would run
    // "echo Clean".
    m_dispatcher->itemClicked(m_context->shownItems().index(0, 0));
    QCOMPARE(m_calls, QStringList{QStringLiteral("bat_code echo Deploy")});
}

QTEST_MAIN(TestRunnerTable)
#include "tst_runnertable.moc"
