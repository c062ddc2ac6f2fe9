// What the user sees of process runs: clicked items recorded under their
// names, and the "Recent runs" menu that opens a run's log. Real children,
// real clicks on the window offscreen.

#include "../itemcommands/WindowFixture.h"
#include "RecordingDialogs.h"
#include "RecentRunsMenu.h"
#include "RunLog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using tvk::RunRecord;
using State = tvk::RunRecord::State;

namespace {

constexpr int deadlineMs = 30000;

} // namespace

class TestRunResults : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // Stands in for the desktop's viewer of files.
    void openFile(const QUrl& url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clickedRunIsRecordedUnderTheItemName();
    void startFailureIsRecordedAndStillReported();
    void recentRunsListsRunsAndOpensTheLog();
    void recentRunsBeforeAnyRun();

private:
    // Adds an item to the window's list and clicks it with the mouse.
    void addItem(const QString& name, const QString& language, const QString& type, const QString& pathOrCode);
    void click(const QString& name);
    QString writeScript(const QString& name, const QByteArray& text);

    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedEnv> m_cache;
    QList<QUrl> m_opened;
};

void TestRunResults::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("the children here are shell scripts");
#endif
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
}

void TestRunResults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A cache folder of each test's own: the run history starts empty.
    m_cache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")));
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_shown = windowWithItems({});
    m_window = m_shown->window.get();
    m_opened.clear();
}

void TestRunResults::cleanup()
{
    m_shown.reset();
    m_dialogs.reset();
    m_cache.reset();
}

QString TestRunResults::writeScript(const QString& name, const QByteArray& text)
{
    const QString path = m_dir->filePath(name);
    testenv::writeFile(path, text);
    return path;
}

void TestRunResults::addItem(const QString& name, const QString& language, const QString& type,
                             const QString& pathOrCode)
{
    const bool file = type == QLatin1String("file");
    m_window->itemsModel->appendRow(m_window->createItem(name, QString(), language, type, file ? pathOrCode : QString(),
                                                         file ? QString() : pathOrCode, QString()));
    m_window->widgets().itemList->doItemsLayout();
}

void TestRunResults::click(const QString& name)
{
    QTest::mouseClick(m_window->widgets().itemList->viewport(), Qt::LeftButton, {}, positionOf(*m_window, name));
}

void TestRunResults::clickedRunIsRecordedUnderTheItemName()
{
    QSignalSpy ended(&m_window->runLog(), &tvk::RunLog::runEnded);
    const QString script = writeScript(QStringLiteral("job.sh"), "echo working\nexit 5\n");
    addItem(QStringLiteral("Render shots"), QStringLiteral("bat"), QStringLiteral("file"), script);
    addItem(QStringLiteral("Inline"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("exit 0"));
    click(QStringLiteral("Render shots"));
    click(QStringLiteral("Inline"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, deadlineMs);

    const QList<RunRecord> recent = m_window->runLog().recent(5);
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent[1].item, QStringLiteral("Render shots"));
    QVERIFY2(recent[1].command.contains(script), qPrintable(recent[1].command));
    QCOMPARE(recent[1].state, State::Exited);
    QCOMPARE(recent[1].code, 5);
    QCOMPARE(testenv::readFile(recent[1].logPath), QByteArray("working\n"));
    QCOMPARE(recent[0].item, QStringLiteral("Inline"));
    QCOMPARE(recent[0].code, 0);
    // The logs lie in the cache folder.
    QCOMPARE(QFileInfo(recent[0].logPath).absolutePath(), m_dir->filePath(QStringLiteral("cache/tarvisk/runs")));
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestRunResults::startFailureIsRecordedAndStillReported()
{
    addItem(QStringLiteral("Missing tool"), QStringLiteral("exe"), QStringLiteral("file"),
            m_dir->filePath(QStringLiteral("no-such-tool")));
    click(QStringLiteral("Missing tool"));
    const RunRecord run = m_window->runLog().recent(1).value(0);
    QCOMPARE(run.item, QStringLiteral("Missing tool"));
    QCOMPARE(run.state, State::CouldNotStart);
    QVERIFY2(run.reason.contains(QStringLiteral("no-such-tool")), qPrintable(run.reason));
    // No box: a start failure is no dispatch error.
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestRunResults::recentRunsListsRunsAndOpensTheLog()
{
    QSignalSpy ended(&m_window->runLog(), &tvk::RunLog::runEnded);
    addItem(QStringLiteral("First"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("echo one"));
    addItem(QStringLiteral("Second"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("exit 2"));
    click(QStringLiteral("First"));
    click(QStringLiteral("Second"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, deadlineMs);

    const QList<RunRecord> recent = m_window->runLog().recent(2);
    const QString secondEntry = tvk::recentruns::entryText(recent[0], QDate::currentDate());
    QVERIFY2(secondEntry.endsWith(QStringLiteral("Second \u2014 exit status 2")), qPrintable(secondEntry));
    m_dialogs->menuChoices.enqueue(secondEntry);
    m_window->itemContextMenu(emptySpot(*m_window));

    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    const QStringList entries = menus[0].submenuEntries.value(QStringLiteral("Recent runs"));
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], secondEntry);
    QVERIFY2(entries[1].endsWith(QStringLiteral("First \u2014 exit status 0")), qPrintable(entries[1]));
    QCOMPARE(entries.mid(2), (QStringList{QStringLiteral("-"), QStringLiteral("Open Log Folder")}));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(recent[0].logPath)});

    m_dialogs->menuChoices.enqueue(QStringLiteral("Open Log Folder"));
    m_window->itemContextMenu(emptySpot(*m_window));
    QCOMPARE(m_opened.value(1), QUrl::fromLocalFile(m_window->runLog().folder()));
}

void TestRunResults::recentRunsBeforeAnyRun()
{
    m_window->itemContextMenu(emptySpot(*m_window));
    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0].submenuEntries.value(QStringLiteral("Recent runs")), QStringList{QStringLiteral("No runs yet")});
}

QTEST_MAIN(TestRunResults)
#include "tst_runresults.moc"
