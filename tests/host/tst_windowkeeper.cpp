// What becomes of earlier window objects when main makes a new one: they stay
// usable while their windows are open and go once those windows are closed.

#include "app/EntryFunction.h"
#include "app/WindowKeeper.h"
#include "mainwindow/tarvisk.h"

#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvk::WindowKeeper;

// Opens windows one after another and checks which of their window objects are kept. The newest is
// current; an earlier one counts as retired until its window is closed or destroyed, and is then
// deleted. Tests hold QPointers, which turn null on deletion, and flush deferred deletes before
// looking at them. The global instance pointer and the keeper singleton outlive a test, so cleanup
// resets both in between.
class TestWindowKeeper : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;

    QPointer<tvk::tarvisk> open(QWidget* parent = nullptr)
    {
        return &tvk::openWindow(m_root.path(), parent);
    }
    // The tests do not return to an event loop between steps, so objects given to deleteLater
    // would linger. The null receiver means any object's pending delete is carried out.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private Q_SLOTS:
    // QTest runs this after each test function, failed ones included. The global is cleared before
    // releaseAll so that it is not left pointing at a deleted window, and the flush keeps pending
    // deletes out of the next test.
    void cleanup()
    {
        tvk::_tarviskWndInst = nullptr;
        WindowKeeper::instance().releaseAll();
        runDeferredDeletes();
    }

    void newWindowBecomesCurrentAndEarlierStaysUsable()
    {
        QPointer<tvk::tarvisk> first = open();
        QPointer<tvk::tarvisk> second = open();
        runDeferredDeletes();

        QCOMPARE(tvk::_tarviskWndInst, second.data());
        QCOMPARE(WindowKeeper::instance().current(), second.data());
        QVERIFY(first);
        QVERIFY(first->ui->isVisible());
        // The count covers the earlier window only; the current one is not part of it.
        QCOMPARE(WindowKeeper::instance().retiredCount(), 1);
        // Still a working window object.
        first->setModified(true);
        QCOMPARE(first->ui->windowTitle(), QStringLiteral("tarvisk *"));
    }

    void earlierWindowIsReleasedWhenItsWindowCloses()
    {
        QPointer<tvk::tarvisk> first = open();
        open();
        // Taken before the close, because afterwards first may be null and can no longer be asked
        // for its window.
        QPointer<QMainWindow> firstUi = first->ui;
        QVERIFY(firstUi->close());
        runDeferredDeletes();

        QVERIFY(!first);
        QVERIFY(!firstUi);
        QCOMPARE(WindowKeeper::instance().retiredCount(), 0);
    }

    void earlierWindowAlreadyClosedIsReleasedAtOnce()
    {
        QPointer<tvk::tarvisk> first = open();
        QVERIFY(first->ui->close());
        // The first window was closed while still current, which does not release it. Opening the
        // second is what lets it go, so it never stays behind as retired.
        QPointer<tvk::tarvisk> second = open();
        runDeferredDeletes();

        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(WindowKeeper::instance().retiredCount(), 0);
    }

    void hiddenButNotClosedWindowIsKept()
    {
        QPointer<tvk::tarvisk> first = open();
        open();
        // Hiding sends no close event, so it must not count as the end of the window; the close
        // further down does.
        first->ui->hide();
        runDeferredDeletes();
        QVERIFY(first);

        first->ui->show();
        QVERIFY(first->ui->close());
        runDeferredDeletes();
        QVERIFY(!first);
    }

    void closedCurrentWindowStaysCurrent()
    {
        QPointer<tvk::tarvisk> only = open();
        QVERIFY(only->ui->close());
        runDeferredDeletes();

        QVERIFY(only);
        QCOMPARE(tvk::_tarviskWndInst, only.data());
    }

    void hostDestroyingItsMainWindowReleasesEarlierWindow()
    {
        auto host = std::make_unique<QMainWindow>();
        host->show();
        QPointer<tvk::tarvisk> first = open(host.get());
        QPointer<tvk::tarvisk> second = open();
        QCOMPARE(first->ui->parentWidget(), host.get());

        // Deleting the host deletes the first window as its child, with no call to close on it.
        host.reset();
        runDeferredDeletes();

        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(WindowKeeper::instance().retiredCount(), 0);
    }

    void closedChildOfHostGoesWithItsWindowObject()
    {
        QMainWindow host;
        host.show();
        QPointer<tvk::tarvisk> first = open(&host);
        open(&host);
        QPointer<QMainWindow> firstUi = first->ui;
        QVERIFY(firstUi->close());
        runDeferredDeletes();

        QVERIFY(!first);
        QVERIFY(!firstUi);
        QVERIFY(host.isVisible());
    }
};

QTEST_MAIN(TestWindowKeeper)
#include "tst_windowkeeper.moc"
