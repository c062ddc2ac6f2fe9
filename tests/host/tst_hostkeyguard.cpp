// Keys typed into a palette inside a host stay with the palette while it has
// the focus, and are the host's again once the focus leaves it. The host here
// is a main window with hotkeys of both kinds a host has: actions with
// shortcuts, and its own key handling that keys not taken below reach.

#include "DroppableListView.h"
#include "RecordingDialogs.h"
#include "host/HostKeyGuard.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class HostWindow : public QMainWindow {
public:
    QList<int> keysReached;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keysReached << event->key();
        event->accept();
    }
};

} // namespace

class TestHostKeyGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void withoutTheGuardTheHostTakesTheKeys();
    void lettersTypedInTheFilterAreNoHostHotkeys_data();
    void lettersTypedInTheFilterAreNoHostHotkeys();
    void keysNothingTakesStopAtThePalette();
    void hostHasItsKeysOnceTheFocusLeaves();
    void paletteShortcutsStillWork();
    void floatingPaletteIsGuardedToo();

private:
    QAction* hostAction(const QKeySequence& key, Qt::ShortcutContext context);
    void focus(QWidget* widget);

    QTemporaryDir m_root;
    std::unique_ptr<HostWindow> m_host;
    QWidget* m_hostWidget = nullptr; // a host widget that takes the focus, no keys
    std::unique_ptr<tvk::tarvisk> m_window;
    std::unique_ptr<RecordingDialogs> m_dialogs;
};

QAction* TestHostKeyGuard::hostAction(const QKeySequence& key, Qt::ShortcutContext context)
{
    auto* action = new QAction(key.toString(), m_host.get());
    action->setShortcut(key);
    action->setShortcutContext(context);
    m_host->addAction(action);
    return action;
}

void TestHostKeyGuard::focus(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

void TestHostKeyGuard::init()
{
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_host = std::make_unique<HostWindow>();
    m_hostWidget = new QWidget;
    m_hostWidget->setFocusPolicy(Qt::StrongFocus);
    m_host->setCentralWidget(m_hostWidget);
    m_host->resize(900, 700);
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::LeftDockWidgetArea, dock);
    m_window = std::make_unique<tvk::tarvisk>(m_root.path());
    m_window->showDocked(dock);
    tvk::HostKeyGuard::install(*m_window->ui);
    tvk::HostKeyGuard::install(*m_window->ui); // a second guard adds nothing
    m_host->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
}

void TestHostKeyGuard::cleanup()
{
    m_window.reset();
    m_host.reset();
    m_dialogs.reset();
}

void TestHostKeyGuard::withoutTheGuardTheHostTakesTheKeys()
{
    // What the guard is for: an unguarded palette docked in the same host.
    // (Letters the palette takes itself; a key it leaves alone shows it.)
    QSignalSpy moveTool(hostAction(QKeySequence(Qt::Key_F7), Qt::WindowShortcut), &QAction::triggered);
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::RightDockWidgetArea, dock);
    QTemporaryDir root;
    tvk::tarvisk unguarded(root.path());
    unguarded.showDocked(dock);
    QWidget* list = unguarded.widgets().itemList;
    focus(list);
    QTest::keyClick(list, Qt::Key_F7);
    QTest::keyClick(list, Qt::Key_F8);
    QCOMPARE(moveTool.count(), 1);
    QCOMPARE(m_host->keysReached, QList<int>{Qt::Key_F8});
}

void TestHostKeyGuard::lettersTypedInTheFilterAreNoHostHotkeys_data()
{
    QTest::addColumn<int>("context");
    QTest::newRow("host window shortcut") << int(Qt::WindowShortcut);
    QTest::newRow("application shortcut") << int(Qt::ApplicationShortcut);
}

void TestHostKeyGuard::lettersTypedInTheFilterAreNoHostHotkeys()
{
    QFETCH(int, context);
    QSignalSpy moveTool(hostAction(QKeySequence(Qt::Key_W), Qt::ShortcutContext(context)), &QAction::triggered);
    QSignalSpy deleteObject(hostAction(QKeySequence(Qt::Key_Backspace), Qt::ShortcutContext(context)),
                            &QAction::triggered);
    QLineEdit* filter = m_window->widgets().filter;
    focus(filter);

    QTest::keyClicks(filter, QStringLiteral("wow"));
    QTest::keyClick(filter, Qt::Key_Backspace);
    QCOMPARE(filter->text(), QStringLiteral("wo"));
    QCOMPARE(moveTool.count(), 0);
    QCOMPARE(deleteObject.count(), 0);
    QVERIFY(m_host->keysReached.isEmpty());
}

void TestHostKeyGuard::keysNothingTakesStopAtThePalette()
{
    QSignalSpy hotkey(hostAction(QKeySequence(Qt::Key_F7), Qt::WindowShortcut), &QAction::triggered);
    QWidget* list = m_window->widgets().itemList;
    focus(list);
    QTest::keyClick(list, Qt::Key_F7);
    QTest::keyClick(list, Qt::Key_F8);
    QCOMPARE(hotkey.count(), 0);
    QVERIFY(m_host->keysReached.isEmpty());
}

void TestHostKeyGuard::hostHasItsKeysOnceTheFocusLeaves()
{
    QSignalSpy moveTool(hostAction(QKeySequence(Qt::Key_W), Qt::WindowShortcut), &QAction::triggered);
    focus(m_window->widgets().filter);
    QTest::keyClick(m_window->widgets().filter, Qt::Key_W);
    QCOMPARE(moveTool.count(), 0);

    focus(m_hostWidget);
    QTest::keyClick(m_hostWidget, Qt::Key_W);
    QTest::keyClick(m_hostWidget, Qt::Key_F8);
    QCOMPARE(moveTool.count(), 1);
    QCOMPARE(m_host->keysReached, QList<int>{Qt::Key_F8});
    QCOMPARE(m_window->widgets().filter->text(), QStringLiteral("w"));
}

void TestHostKeyGuard::paletteShortcutsStillWork()
{
    // The host has the same keys; inside the palette, the palette's win.
    // Keys that the palette's own keyboard handling leaves to shortcuts.
    QSignalSpy hostSave(hostAction(QKeySequence(Qt::CTRL | Qt::Key_K), Qt::ApplicationShortcut),
                        &QAction::triggered);
    QSignalSpy hostDelete(hostAction(QKeySequence(Qt::Key_Insert), Qt::WindowShortcut), &QAction::triggered);
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), m_window->ui);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    QSignalSpy saved(save, &QShortcut::activated);
    // Remove only where the list has the focus, as an action on the list.
    auto* remove = new QAction(m_window->ui);
    remove->setShortcut(QKeySequence(Qt::Key_Insert));
    remove->setShortcutContext(Qt::WidgetShortcut);
    m_window->widgets().itemList->addAction(remove);
    QSignalSpy removed(remove, &QAction::triggered);

    QLineEdit* filter = m_window->widgets().filter;
    focus(filter);
    QTest::keyClick(filter, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(saved.count(), 1);
    // In the filter, Delete edits the text.
    filter->setText(QStringLiteral("ab"));
    filter->setCursorPosition(0);
    QTest::keyClick(filter, Qt::Key_Delete);
    QCOMPARE(filter->text(), QStringLiteral("b"));
    QTest::keyClick(filter, Qt::Key_Insert);
    QCOMPARE(removed.count(), 0);

    QWidget* list = m_window->widgets().itemList;
    focus(list);
    QTest::keyClick(list, Qt::Key_Insert);
    QCOMPARE(removed.count(), 1);
    QTest::keyClick(list, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(saved.count(), 2);
    // Held down, a shortcut that does not repeat runs once.
    save->setAutoRepeat(false);
    QTest::keyPress(list, Qt::Key_K, Qt::ControlModifier);
    QTest::simulateEvent(list, true, Qt::Key_K, Qt::ControlModifier, QString(), true); // the repeat
    QTest::keyRelease(list, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(saved.count(), 3);

    QCOMPARE(hostSave.count(), 0);
    QCOMPARE(hostDelete.count(), 0);
    QVERIFY(m_host->keysReached.isEmpty());
}

void TestHostKeyGuard::floatingPaletteIsGuardedToo()
{
    // main() inside a host: a window of its own over the host's.
    QSignalSpy moveTool(hostAction(QKeySequence(Qt::Key_W), Qt::ApplicationShortcut), &QAction::triggered);
    tvk::tarvisk floating(m_root.path());
    floating.show(m_host.get());
    tvk::HostKeyGuard::install(*floating.ui);
    floating.ui->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(floating.ui));
    QWidget* list = floating.widgets().itemList;
    focus(list);
    QTest::keyClick(list, Qt::Key_W);
    QCOMPARE(moveTool.count(), 0);
}

QTEST_MAIN(TestHostKeyGuard)
#include "tst_hostkeyguard.moc"
