// What the user sees of process runs: clicked items recorded under their
// names, a notice for each failure, and the "Recent runs" menu that opens a
// run's log. Real children, real clicks on the window offscreen.

#include "../itemcommands/WindowFixture.h"
#include "RecordingDialogs.h"
#include "execution/RecentRunsMenu.h"
#include "execution/RunLog.h"
#include "execution/RunNotices.h"
#include "notices/NoticeBar.h"
#include "notices/NoticeBoard.h"
#include "notices/NoticeView.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QScrollBar>
#include <QPushButton>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using tvk::RunRecord;
using State = tvk::RunRecord::State;

namespace {

// An upper bound, not a pause: the waits below return as soon as their condition holds.
constexpr int deadlineMs = 30000;

// Keeps the board's own order, so a test whose runs may end in any order has to sort the result.
QStringList noticeTexts(const tvk::NoticeBoard& board)
{
    QStringList texts;
    for (const tvk::PostedNotice& posted : board.current())
        texts.append(posted.notice.text);
    return texts;
}

} // namespace

// The tests share a pattern: add items, click them, wait for the run log's runEnded or for a
// notice, then compare the run records, the notices, the recorded dialogs and the opened URLs. One
// object serves all the tests, so whatever a test changes has to be set anew in init().
class TestRunResults : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // Stands in for the desktop's viewer of files.
    void openFile(const QUrl& url) { m_opened.append(url); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void clickedRunIsRecordedUnderTheItemName();
    void startFailureIsRecordedAndStillReported();
    void recentRunsListsRunsAndOpensTheLog();
    void recentRunsBeforeAnyRun();
    void failureShowsANotice_data();
    void failureShowsANotice();
    void successShowsNothing();
    void noticeButtonOpensTheWholeLog();
    void noticeOfMuchOutputShowsItsEnd();
    void againReplacesTheItemsNotice();
    void noticeMovesNoRowUnderThePointer_data();
    void noticeMovesNoRowUnderThePointer();
    void childOutlivesTheWindow();

private:
    // Adds an item to the window's list and clicks it with the mouse.
    void addItem(const QString& name, const QString& language, const QString& type, const QString& pathOrCode);
    void click(const QString& name);
    QString writeScript(const QString& name, const QByteArray& text);

    std::unique_ptr<RecordingDialogs> m_dialogs;
    // Owns the window that m_window points into.
    std::unique_ptr<testenv::ShownWindow> m_shown;
    // Not owned, and dangling once m_shown is reset, which childOutlivesTheWindow() does in
    // mid-test.
    tvk::tarvisk* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Has to be set before the window is built and to last until it is gone, since the window's
    // run log lies under this folder.
    std::unique_ptr<ScopedEnv> m_cache;
    // URLs in the order they were opened; openFile() adds them and init() empties the list.
    QList<QUrl> m_opened;
};

void TestRunResults::initTestCase()
{
#ifndef Q_OS_UNIX
    // A skip here skips every test of the class, and returns before the URL handler is set.
    QSKIP("the children here are shell scripts");
#endif
    // Qt calls the handler by its name through the meta-object, so openFile has to stay a slot
    // that takes a QUrl. With it, opening a log adds to m_opened and starts no viewer.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
}

void TestRunResults::cleanupTestCase()
{
    // Qt keeps a pointer to this object until then, so the handler must go before the object does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestRunResults::init()
{
    // Replacing the pointer also removes the folder of the test before; cleanup() leaves it in
    // place.
    m_dir = std::make_unique<QTemporaryDir>();
    // A cache folder of each test's own: the run history starts empty.
    m_cache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")));
    // In place before the window, so that a box shown while the window is built would be recorded
    // too.
    m_dialogs = std::make_unique<RecordingDialogs>();
    // Built after the cache variable is set; otherwise its runs would go to the user's own
    // history.
    m_shown = windowWithItems({});
    m_window = m_shown->window.get();
    m_opened.clear();
}

void TestRunResults::cleanup()
{
    // The window goes first, while the cache variable still names the test's folder. After
    // childOutlivesTheWindow() the pointer is already null and this does nothing.
    m_shown.reset();
    m_dialogs.reset();
    m_cache.reset();
}

// Gives back the full path, which serves as the item's path and is looked for in the recorded
// command.
QString TestRunResults::writeScript(const QString& name, const QByteArray& text)
{
    const QString path = m_dir->filePath(name);
    testenv::writeFile(path, text);
    return path;
}

// pathOrCode lands in one of two fields: the path when the type is "file", the code for any other
// type. The field not used stays empty.
void TestRunResults::addItem(const QString& name, const QString& language, const QString& type,
                             const QString& pathOrCode)
{
    const bool file = type == QLatin1String("file");
    m_window->itemsModel->appendRow(m_window->createItem(name, QString(), language, type, file ? pathOrCode : QString(),
                                                         file ? QString() : pathOrCode, QString()));
    // Item views put their layout off until later; without this a click right after adding could
    // find no rectangle for the new row.
    m_window->widgets().itemList->doItemsLayout();
}

void TestRunResults::click(const QString& name)
{
    // Sent to the viewport, not to the list itself: item positions count from the viewport's
    // corner and mouse presses on items arrive there.
    QTest::mouseClick(m_window->widgets().itemList->viewport(), Qt::LeftButton, {}, positionOf(*m_window, name));
}

void TestRunResults::clickedRunIsRecordedUnderTheItemName()
{
    // Listens before the clicks, so that a child that ends quickly is counted too.
    QSignalSpy ended(&m_window->runLog(), &tvk::RunLog::runEnded);
    const QString script = writeScript(QStringLiteral("job.sh"), "echo working\nexit 5\n");
    addItem(QStringLiteral("Render shots"), QStringLiteral("bat"), QStringLiteral("file"), script);
    addItem(QStringLiteral("Inline"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("exit 0"));
    click(QStringLiteral("Render shots"));
    click(QStringLiteral("Inline"));
    // Both children run at once and may end in either order, so the test waits for two ends and
    // not for a certain one.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, deadlineMs);

    const QList<RunRecord> recent = m_window->runLog().recent(5);
    // Asking for more runs than there are gives those there are.
    QCOMPARE(recent.size(), 2);
    // The newest start comes first: "Inline" was clicked last and is at 0, "Render shots" at 1,
    // whichever ended first.
    QCOMPARE(recent[1].item, QStringLiteral("Render shots"));
    QVERIFY2(recent[1].command.contains(script), qPrintable(recent[1].command));
    QCOMPARE(recent[1].state, State::Exited);
    QCOMPARE(recent[1].code, 5);
    // An exact comparison: the log holds what the child printed and no header or exit line of the
    // launcher's.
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
    // No wait is needed, as a failed start is on record when the click returns. value(0) gives a
    // default record for an empty list, so a missing run fails the comparison instead of indexing
    // out of range.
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
    // The queued choice must equal the menu's entry to the letter, so it is made with entryText();
    // the check below spells out just the name and the outcome.
    const QString secondEntry = tvk::recentruns::entryText(recent[0], QDate::currentDate());
    QVERIFY2(secondEntry.endsWith(QStringLiteral("Second \u2014 exit status 2")), qPrintable(secondEntry));
    // Queued before the menu opens, because the recorded menu takes its answer from this queue.
    m_dialogs->menuChoices.enqueue(secondEntry);
    m_window->itemContextMenu(emptySpot(*m_window));

    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    const QStringList entries = menus[0].submenuEntries.value(QStringLiteral("Recent runs"));
    // Two runs, a separator and the folder entry make four.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], secondEntry);
    QVERIFY2(entries[1].endsWith(QStringLiteral("First \u2014 exit status 0")), qPrintable(entries[1]));
    QCOMPARE(entries.mid(2), (QStringList{QStringLiteral("-"), QStringLiteral("Open Log Folder")}));
    // Picking the entry opened the log of that run and nothing else.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(recent[0].logPath)});

    m_dialogs->menuChoices.enqueue(QStringLiteral("Open Log Folder"));
    m_window->itemContextMenu(emptySpot(*m_window));
    // The log from the first menu is at 0, so the folder is the second URL. If nothing was opened,
    // value(1) is an empty URL and the comparison fails.
    QCOMPARE(m_opened.value(1), QUrl::fromLocalFile(m_window->runLog().folder()));
}

void TestRunResults::recentRunsBeforeAnyRun()
{
    m_window->itemContextMenu(emptySpot(*m_window));
    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    // The whole list is compared: without runs there is neither a separator nor "Open Log Folder".
    QCOMPARE(menus[0].submenuEntries.value(QStringLiteral("Recent runs")), QStringList{QStringLiteral("No runs yet")});
}

void TestRunResults::failureShowsANotice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("script"); // empty: the item names a missing program
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details"); // "~text": holds that text (the shell's own words)
    QTest::addColumn<bool>("openLog");
    // One line goes to each stream; the details hold both, without the last line's newline.
    QTest::newRow("exit status") << QStringLiteral("bat") << QStringLiteral("file")
                                 << QByteArray("echo starting\necho 'cannot read scene.ma' >&2\nexit 3\n")
                                 << QStringLiteral("\"Bad job\" failed: exit status 3")
                                 << QStringLiteral("starting\ncannot read scene.ma") << true;
    // The shell kills itself, so there is a signal and no exit status. It printed nothing, hence
    // empty details and no button for the log.
    QTest::newRow("killed") << QStringLiteral("bat") << QStringLiteral("file") << QByteArray("kill -9 $$\n")
                            << QStringLiteral("\"Bad job\" failed: killed by signal 9 (Killed)") << QString() << false;
    // The statuses a shell gives meanings of its own are said in words.
    QTest::newRow("command not found")
        << QStringLiteral("bat") << QStringLiteral("file") << QByteArray("no-such-command-for-tarvisk\n")
        << QStringLiteral("\"Bad job\" failed: exit status 127 (a command was not found)") << QStringLiteral("~not found")
        << true;
    // /dev/null exists but has no execute permission, for which a shell gives 126 and not 127.
    QTest::newRow("command not runnable")
        << QStringLiteral("bat") << QStringLiteral("file") << QByteArray("/dev/null\n")
        << QStringLiteral("\"Bad job\" failed: exit status 126 (a command was found but could not be run: it is not "
                          "a program, or running it was not permitted)")
        << QStringLiteral("~Permission denied") << true;
    // Here an inner shell is killed while the outer one goes on and exits normally with 128 + 15 =
    // 143. The run therefore counts as exited, unlike in the "killed" row, and the signal is
    // worked out from the status.
    QTest::newRow("command ended by a signal")
        << QStringLiteral("bat") << QStringLiteral("file") << QByteArray("sh -c 'kill -TERM $$'\nexit $?\n")
        << QStringLiteral("\"Bad job\" failed: exit status 143 (a command was ended by signal 15 (Terminated))")
        << QStringLiteral("Terminated") << true;
    // "<dir>" stands for the test's folder, which init() makes anew for every row after this
    // function has run, so its path cannot be written here.
    QTest::newRow("could not start") << QStringLiteral("exe") << QStringLiteral("file") << QByteArray()
                                     << QStringLiteral("\"Bad job\" could not start: cannot start \"<dir>/missing\": "
                                                       "No such file or directory")
                                     << QString() << false;
}

void TestRunResults::failureShowsANotice()
{
    QFETCH(QString, language);
    QFETCH(QString, type);
    QFETCH(QByteArray, script);
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(bool, openLog);
    // An empty script writes no file and points the item at a path that does not exist.
    const QString path = script.isEmpty() ? m_dir->filePath(QStringLiteral("missing"))
                                          : writeScript(QStringLiteral("bad.sh"), script);
    addItem(QStringLiteral("Bad job"), language, type, path);
    click(QStringLiteral("Bad job"));

    const tvk::NoticeBoard& board = m_window->notices();
    // Waits for the notice itself, which suits both kinds of row: a failed start gives it during
    // the click, a script after it has ended.
    QTRY_COMPARE_WITH_TIMEOUT(board.current().size(), 1, deadlineMs);
    const tvk::Notice notice = board.current()[0].notice;
    QCOMPARE(notice.text, QString(text).replace(QStringLiteral("<dir>"), m_dir->path()));
    // Shells word their messages differently and add their own prefix, so "~not found" asks just
    // for "not found" somewhere in the details; without the mark the whole text must match.
    if (details.startsWith(QLatin1Char('~')))
        QVERIFY2(notice.details.contains(details.mid(1)), qPrintable(notice.details));
    else
        QCOMPARE(notice.details, details);
    QCOMPARE(notice.kind, tvk::NoticeKind::Failure);
    QVERIFY(notice.timeoutMs > 0);
    // The rows with output expect one button, those without expect none.
    QCOMPARE(notice.actions.size(), openLog ? 1 : 0);
    if (openLog)
        QCOMPARE(notice.actions[0].text, QStringLiteral("Open Log"));
    // Never a box: the window goes on.
    QVERIFY(m_dialogs->shown.isEmpty());
}

// Output on the error stream with exit status 0 must not count as a failure.
void TestRunResults::successShowsNothing()
{
    QSignalSpy ended(&m_window->runLog(), &tvk::RunLog::runEnded);
    addItem(QStringLiteral("Fine"), QStringLiteral("bat"), QStringLiteral("code"),
            QStringLiteral("echo all good; echo 'a warning' >&2"));
    click(QStringLiteral("Fine"));
    // The board is empty before the run ends as well, so looking at it earlier would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, deadlineMs);
    // Lets a notice that was posted through the event queue arrive before the board is found
    // empty.
    QCoreApplication::processEvents();
    QCOMPARE(noticeTexts(m_window->notices()), QStringList());
}

void TestRunResults::noticeMovesNoRowUnderThePointer_data()
{
    QTest::addColumn<bool>("scrolledToEnd");
    QTest::newRow("list at its top") << false;
    QTest::newRow("list at its end") << true;
}

// A click on the last row in view of a full list: its notice comes at once
// (the program is missing), and neither it nor its going moves a row, also
// once the list's own delayed scroll after a press has had its time.
void TestRunResults::noticeMovesNoRowUnderThePointer()
{
    QFETCH(bool, scrolledToEnd);
    // Forty rows are meant to overfill the list, so that it can scroll and has a row at its lower
    // edge, where a notice would be most likely to push it.
    for (int i = 0; i < 40; ++i)
        addItem(QStringLiteral("Tool %1").arg(i), QStringLiteral("exe"), QStringLiteral("file"),
                m_dir->filePath(QStringLiteral("missing-%1").arg(i)));
    tvk::DroppableListView* list = m_window->widgets().itemList;
    if (scrolledToEnd)
        list->scrollToBottom();
    // Layout and scrolling have to settle before positions are read, or the later comparison would
    // see their late changes.
    QCoreApplication::processEvents();
    QModelIndex lastInView;
    // Rectangles count from the viewport's top, so rows scrolled away above have a negative top
    // and rows below end past its height. Later matches overwrite earlier ones, which leaves the
    // lowest row that is wholly in view.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rect = list->visualRect(index);
        if (rect.top() >= 0 && rect.bottom() <= list->viewport()->height())
            lastInView = index;
    }
    QVERIFY(lastInView.isValid());
    const QString clicked = lastInView.data(tvk::roles::name_role).toString();
    const QRect before = list->visualRect(lastInView);
    const int scrolledBefore = list->verticalScrollBar()->value();
    // Compared as well because a notice that took room from the list could shrink it without
    // moving the row or the scroll bar.
    const QSize viewportBefore = list->viewport()->size();

    const int interval = QApplication::doubleClickInterval();
    // With 0 the list's delayed scroll is due about 100 ms after the press, well within the 400 ms
    // waited below. With an interval of 400 ms it would come at 500 ms, after the comparisons.
    QApplication::setDoubleClickInterval(0);
    // The interval belongs to the whole application, and a failed check returns early; the guard
    // puts it back in either case.
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, before.center());
    // Checked without waiting: the failed start has to post its notice within the click.
    QCOMPARE(noticeTexts(m_window->notices()).size(), 1);
    QVERIFY2(noticeTexts(m_window->notices())[0].contains(clicked), qPrintable(noticeTexts(m_window->notices())[0]));
    // Past the list's scroll to a pressed item (double-click time + 100 ms).
    QTest::qWait(400);
    QCOMPARE(list->visualRect(lastInView), before);
    QCOMPARE(list->verticalScrollBar()->value(), scrolledBefore);
    QCOMPARE(list->viewport()->size(), viewportBefore);

    // Taking the notice away must leave the list as still as showing it did, so position and
    // scroll value are compared again after a short wait.
    m_window->notices().dismissAll();
    QTest::qWait(50);
    QCOMPARE(list->visualRect(lastInView), before);
    QCOMPARE(list->verticalScrollBar()->value(), scrolledBefore);
}

void TestRunResults::noticeButtonOpensTheWholeLog()
{
    // Prints to the error stream alone, so the log comparison below also shows that this stream is
    // logged.
    addItem(QStringLiteral("Bad job"), QStringLiteral("bat"), QStringLiteral("code"),
            QStringLiteral("echo oops >&2; exit 1"));
    click(QStringLiteral("Bad job"));
    tvk::NoticeBoard& board = m_window->notices();
    QTRY_COMPARE_WITH_TIMEOUT(board.current().size(), 1, deadlineMs);
    // The id links the board's notice to the view that the bar shows for it.
    const int id = board.current()[0].id;

    // The bar's own button, clicked as a user would.
    auto* bar = m_window->ui->findChild<tvk::NoticeBar*>();
    QVERIFY(bar);
    tvk::NoticeView* view = bar->viewOf(id);
    QVERIFY(view);
    QCOMPARE(view->accessibleName(), QStringLiteral("\"Bad job\" failed: exit status 1"));
    auto* button = view->findChild<QPushButton*>(QStringLiteral("noticeAction"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Open Log"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits, so that the opening may also come through the event loop after the click has
    // returned.
    QTRY_COMPARE(m_opened.size(), 1);
    const RunRecord run = m_window->runLog().recent(1).value(0);
    QCOMPARE(m_opened[0], QUrl::fromLocalFile(run.logPath));
    QCOMPARE(testenv::readFile(run.logPath), QByteArray("oops\n"));
    // Using the button also takes the notice off the board.
    QTRY_VERIFY(board.current().isEmpty());
}

void TestRunResults::noticeOfMuchOutputShowsItsEnd()
{
    // More than any pipe holds, and a line too long to show whole.
    addItem(QStringLiteral("Chatty"), QStringLiteral("bat"), QStringLiteral("code"),
            QStringLiteral("i=0; while [ $i -lt 20000 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                           "printf '%0300d\\n' 0 >&2\nexit 7"));
    click(QStringLiteral("Chatty"));
    tvk::NoticeBoard& board = m_window->notices();
    QTRY_COMPARE_WITH_TIMEOUT(board.current().size(), 1, deadlineMs);
    // Split into lines, so that their number and their ends can be checked one by one.
    const QStringList details = board.current()[0].notice.details.split(QLatin1Char('\n'));
    QCOMPARE(details.size(), tvk::runnotices::outputLines);
    // The loop counts from 0 to 19999, so the last five numbered lines are 19995 to 19999, and the
    // long line printed after them takes the place that follows.
    QCOMPARE(details[0], QStringLiteral("line 19995"));
    QCOMPARE(details[4], QStringLiteral("line 19999"));
    // The line of 300 zeros is cut to 199 characters and an ellipsis, 200 in all.
    QCOMPARE(details[5], QString(199, QLatin1Char('0')) + QChar(0x2026));
}

// Three failed runs of two items must leave two notices: the second failure of "Flaky" takes the
// place of its first, and the notice of "Other" stays.
void TestRunResults::againReplacesTheItemsNotice()
{
    QSignalSpy ended(&m_window->runLog(), &tvk::RunLog::runEnded);
    addItem(QStringLiteral("Flaky"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("exit 1"));
    addItem(QStringLiteral("Other"), QStringLiteral("bat"), QStringLiteral("code"), QStringLiteral("exit 2"));
    click(QStringLiteral("Flaky"));
    click(QStringLiteral("Other"));
    click(QStringLiteral("Flaky"));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, deadlineMs);
    QStringList texts = noticeTexts(m_window->notices());
    // The three children may end in any order, so the order of the notices is not fixed.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("\"Flaky\" failed: exit status 1"),
                                 QStringLiteral("\"Other\" failed: exit status 2")}));
}

void TestRunResults::childOutlivesTheWindow()
{
    const QString go = m_dir->filePath(QStringLiteral("go"));
    // The script loops until "go" appears, which keeps it running for as long as the test needs.
    // Both file names are relative, so the test relies on the script being run in its own folder.
    const QString script = writeScript(QStringLiteral("long.sh"), "while [ ! -e go ]; do sleep 0.02; done\n"
                                                                  "echo finished > finished.txt\nexit 6\n");
    addItem(QStringLiteral("Long job"), QStringLiteral("bat"), QStringLiteral("file"), script);
    click(QStringLiteral("Long job"));
    // A copy, still usable for its pid when the window and its log are gone.
    const RunRecord run = m_window->runLog().recent(1).value(0);
    QCOMPARE(run.state, State::Running);

    // From here on m_window must not be used.
    m_shown.reset();
    QVERIFY(tvk::processlauncher::isRunning(run.pid));
    // Written after the window is gone, so that the run's end falls in a time when no window is
    // there to note it.
    testenv::writeFile(go, "");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir->filePath(QStringLiteral("finished.txt"))), deadlineMs);
    // The next window's history has its end.
    tvk::RunLog history;
    // Waits although finished.txt is there already: the script writes that file before it exits,
    // and its end is recorded later still. The history is asked anew on each try.
    QTRY_COMPARE_WITH_TIMEOUT(history.recent(1).value(0).state, State::Exited, deadlineMs);
    QCOMPARE(history.recent(1).value(0).code, 6);
    QCOMPARE(history.recent(1).value(0).item, QStringLiteral("Long job"));
}

QTEST_MAIN(TestRunResults)
#include "tst_runresults.moc"
