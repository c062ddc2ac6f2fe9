/*
 * Checks non-modal notices on three levels: the board alone, a bar attached to a board, and the
 * bar inside the real window. A notice is posted to a NoticeBoard, which gives it an id. The
 * NoticeBar follows the board and has a NoticeView for the notice, which can be looked up by that
 * id. Clicks on a view or its button go back to the board, and once the board is empty the bar
 * hides. Some effects on the bar may arrive only through the event loop, so those checks wait
 * instead of looking once.
 */
#include "TestEnvironment.h"
#include "common/WindowWidgets.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBar.h"
#include "notices/NoticeBoard.h"
#include "notices/NoticeView.h"

#include "DroppableListView.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using tvk::Notice;
using tvk::NoticeBar;
using tvk::NoticeBoard;
using tvk::NoticeView;

namespace {

// An empty key means no key: notices made without one stand side by side and do not replace each
// other.
Notice notice(const QString& text, const QString& key = QString())
{
    Notice n;
    n.text = text;
    n.key = key;
    return n;
}

// Texts in the board's own order, oldest first, so a test can compare order and content in one
// step.
QStringList texts(const NoticeBoard& board)
{
    QStringList result;
    for (const tvk::PostedNotice& posted : board.current())
        result << posted.notice.text;
    return result;
}

// The bar's views that are still meant to be seen.
QList<NoticeView*> shownViews(const NoticeBar& bar)
{
    QList<NoticeView*> views;
    for (NoticeView* view : bar.findChildren<NoticeView*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() reports whether the view itself was hidden, whatever the state of its
        // parents. A dismissed view may still be a child of the bar for a while, so counting
        // children would not do.
        if (!view->isHidden())
            views << view;
    }
    return views;
}

} // namespace

// Non-modal notices: what the board keeps, what the bar shows and
// announces, and where the window puts them.
class TestNotices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boardKeepsOrderReplacesByKeyAndDropsOldest();
    void noticeWithTimeoutGoesByItself();
    void triggerRunsActionOnceAndTakesNoticeAway();
    void barShowsTextDetailsToAssistiveTechnology();
    void clickOnNoticeDismissesIt();
    void actionButtonRunsAction();
    void windowShowsNoticesOverListBottomAndNothingBefore();
    void barOutlivedByHostKeptUiIsSafe();
};

void TestNotices::boardKeepsOrderReplacesByKeyAndDropsOldest()
{
    NoticeBoard board;
    QSignalSpy changed(&board, &NoticeBoard::changed);
    const int a = board.post(notice(QStringLiteral("a"), QStringLiteral("k")));
    const int b = board.post(notice(QStringLiteral("b")));
    QVERIFY(a != b);
    QCOMPARE(texts(board), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // The same key replaces "a", but as a new notice: the old id is no longer found and the text
    // moves to the end, which gives b, a2.
    board.post(notice(QStringLiteral("a2"), QStringLiteral("k")));
    QCOMPARE(texts(board), (QStringList{QStringLiteral("b"), QStringLiteral("a2")}));
    QVERIFY(!board.find(a));

    // The board holds b and a2 at this point. MAX_SHOWN more posts push out both, oldest first,
    // and leave just the numbered ones.
    for (int i = 0; i < NoticeBoard::MAX_SHOWN; ++i)
        board.post(notice(QString::number(i)));
    QCOMPARE(board.current().size(), NoticeBoard::MAX_SHOWN);
    QCOMPARE(board.current().last().notice.text, QString::number(NoticeBoard::MAX_SHOWN - 1));
    QVERIFY(!board.find(b));

    // An id that is already gone gives false. The key "k" went with a2, so the next call finds
    // nothing to dismiss and must cope with that.
    QVERIFY(!board.dismiss(b));
    board.dismissKey(QStringLiteral("k"));
    // Asks only that the signal came at all, and leaves open how often it is sent for one change.
    QVERIFY(changed.count() > 0);
    board.dismissAll();
    QVERIFY(board.current().isEmpty());
}

// The first notice gets 20 ms, and the check polls for up to two seconds so that a slow machine
// does not fail it. The second has no timeout set and must still be there afterwards.
void TestNotices::noticeWithTimeoutGoesByItself()
{
    NoticeBoard board;
    Notice brief = notice(QStringLiteral("brief"));
    brief.timeoutMs = 20;
    const int id = board.post(brief);
    const int stays = board.post(notice(QStringLiteral("stays")));
    QTRY_VERIFY_WITH_TIMEOUT(!board.find(id), 2000);
    QVERIFY(board.find(stays));
}

void TestNotices::triggerRunsActionOnceAndTakesNoticeAway()
{
    NoticeBoard board;
    int runs = 0;
    Notice n = notice(QStringLiteral("failed"));
    n.actions.append({QStringLiteral("Open Log"), [&runs] { ++runs; }});
    const int id = board.post(n);
    // There is one action, so index 1 is out of range. The call must fail without using up the
    // notice, since index 0 still has to work on the next line.
    QVERIFY(!board.trigger(id, 1));
    QVERIFY(board.trigger(id, 0));
    QCOMPARE(runs, 1);
    QVERIFY(!board.find(id));
    // The first trigger took the notice away, so the same id fails now and the counter stays at 1.
    QVERIFY(!board.trigger(id, 0));
    QCOMPARE(runs, 1);
}

void TestNotices::barShowsTextDetailsToAssistiveTechnology()
{
    NoticeBoard board;
    QWidget host;
    // Declared after the board and the host, so it is destroyed before both. The host would
    // otherwise try to delete a child that lives on the stack.
    NoticeBar bar(board, &host);
    host.show();
    QVERIFY(bar.isHidden());

    Notice n = notice(QStringLiteral("Render farm: could not start"));
    // The angle brackets would be taken for markup in a rich text label. With the plain text
    // format checked below, they appear as written.
    n.details = QStringLiteral("line 1\nline <2>");
    const int id = board.post(n);
    QVERIFY(!bar.isHidden());
    NoticeView* view = bar.viewOf(id);
    QVERIFY(view);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    QVERIFY(accessible);
    // Assistive technology reads the notice text as the name of the view and the details as its
    // description.
    QCOMPARE(accessible->text(QAccessible::Name), n.text);
    QCOMPARE(accessible->text(QAccessible::Description), n.details);
    auto* details = view->findChild<QLabel*>(QStringLiteral("noticeDetails"));
    QVERIFY(details);
    QCOMPARE(details->text(), n.details);
    QCOMPARE(details->textFormat(), Qt::PlainText);

    const int plain = board.post(notice(QStringLiteral("no details")));
    // A notice without details gets no details label, not even an empty one.
    QVERIFY(!bar.viewOf(plain)->findChild<QLabel*>(QStringLiteral("noticeDetails")));
    board.dismissAll();
    QVERIFY(bar.isHidden());
}

void TestNotices::clickOnNoticeDismissesIt()
{
    NoticeBoard board;
    QWidget host;
    NoticeBar bar(board, &host);
    host.show();
    const int id = board.post(notice(QStringLiteral("click me")));
    const int other = board.post(notice(QStringLiteral("other")));
    QTest::mouseClick(bar.viewOf(id), Qt::LeftButton);
    QVERIFY(!board.find(id));
    QVERIFY(board.find(other));
    // Waits because the dismissed view may leave the bar only after control returns to the event
    // loop.
    QTRY_COMPARE(shownViews(bar).size(), 1);
    QCOMPARE(shownViews(bar).first()->noticeId(), other);
}

void TestNotices::actionButtonRunsAction()
{
    NoticeBoard board;
    QWidget host;
    NoticeBar bar(board, &host);
    host.show();
    int runs = 0;
    Notice n = notice(QStringLiteral("failed"));
    n.actions.append({QStringLiteral("Open Log"), [&runs] { ++runs; }});
    const int id = board.post(n);
    auto* button = bar.viewOf(id)->findChild<QPushButton*>(QStringLiteral("noticeAction"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Open Log"));
    QTest::mouseClick(button, Qt::LeftButton);
    // Allows for an action that runs after the click has been delivered, and not during it.
    QTRY_COMPARE(runs, 1);
    QVERIFY(!board.find(id));
    QTRY_VERIFY(bar.isHidden());
}

// Over the bottom of the item list, which keeps its size: nothing in it
// moves when a notice comes or goes.
void TestNotices::windowShowsNoticesOverListBottomAndNothingBefore()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    auto* bar = window.ui->findChild<NoticeBar*>(QStringLiteral("noticeBar"));
    QVERIFY(bar);
    QVERIFY(bar->isHidden());
    QWidget* list = window.widgets().itemList;
    // Taken before the first notice is posted, as the measure for the list not moving.
    const QRect listGeometry = list->geometry();

    window.notices().post(notice(QStringLiteral("preset changed on disk")));
    QVERIFY(bar->isVisibleTo(window.ui));
    // Lets pending layout work happen first, so that a list pushed aside by the bar would show up
    // in the next check.
    QCoreApplication::processEvents();
    QCOMPARE(list->geometry(), listGeometry);
    // With the same parent, both geometries use the same coordinates and can be compared directly.
    QCOMPARE(bar->parentWidget(), list->parentWidget());
    QCOMPARE(bar->geometry().bottom(), listGeometry.bottom());
    QCOMPARE(bar->geometry().left(), listGeometry.left());
    QCOMPARE(bar->geometry().width(), listGeometry.width());
    QVERIFY(bar->height() > 0 && bar->height() <= listGeometry.height() / 2);
    // On top of the list, where the pointer finds it.
    QWidget* under = list->parentWidget()->childAt(bar->geometry().center());
    // childAt() returns the innermost widget, which may be a label or a button inside the bar, so
    // a descendant of the bar counts as well.
    QVERIFY(under == bar || bar->isAncestorOf(under));

    // It follows the list when the window changes size.
    window.ui->resize(window.ui->width() + 60, window.ui->height() + 40);
    // Waits for the bar to follow the new size. Once the width matches, the bottom edge is checked
    // without waiting.
    QTRY_COMPARE(bar->geometry().width(), list->geometry().width());
    QCOMPARE(bar->geometry().bottom(), list->geometry().bottom());

    window.notices().dismissAll();
    QTRY_VERIFY(bar->isHidden());
}

void TestNotices::barOutlivedByHostKeptUiIsSafe()
{
    // A host parent keeps `ui` after the window object has gone: the bar,
    // which shows the window's board, must go with the window object.
    QMainWindow hostMain;
    QTemporaryDir root;
    auto window = std::make_unique<tvk::tarvisk>(root.path());
    window->show(&hostMain);
    // QPointer becomes null when its object is deleted, which lets the checks after reset() tell
    // what survived and what did not.
    QPointer<QMainWindow> ui = window->ui;
    QPointer<NoticeBar> bar = ui->findChild<NoticeBar*>(QStringLiteral("noticeBar"));
    QVERIFY(bar);
    window->notices().post(notice(QStringLiteral("still here")));
    window.reset();
    QVERIFY(ui);
    QVERIFY(!bar);
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
