// The entry function as the standalone program calls it, when some other
// party already runs the application object: no parent, no second event
// loop, and no Python started for the host mode.

#include <Python.h>

#include "app/EntryFunction.h"
#include "app/WindowKeeper.h"
#include "mainwindow/tarvisk.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

class TestEntryFunction : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;

    int callMain()
    {
        int argc = 1;
        char name[] = "tarvisk";
        char* argv[] = {name, nullptr};
        return tvk::main(m_root.path(), argc, argv);
    }

private Q_SLOTS:
    void cleanup()
    {
        tvk::_tarviskWndInst = nullptr;
        tvk::WindowKeeper::instance().releaseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void existingApplicationShowsWindowWithoutParentAndReturns()
    {
        QCOMPARE(callMain(), 1);

        QVERIFY(tvk::_tarviskWndInst);
        QCOMPARE(tvk::_mode, QStringLiteral("Standalone"));
        QMainWindow* ui = tvk::_tarviskWndInst->ui;
        QVERIFY(ui);
        QVERIFY(ui->isVisible());
        QCOMPARE(ui->parentWidget(), nullptr);
        QCOMPARE(tvk::_tarviskWndInst->getPresetPath(), m_root.filePath(QStringLiteral("Standalone")));
        // Deciding the mode and showing the window started no Python.
        QVERIFY(!Py_IsInitialized());
    }

    void secondCallMakesSecondWindowAndKeepsFirst()
    {
        QCOMPARE(callMain(), 1);
        QPointer<tvk::tarvisk> first = tvk::_tarviskWndInst;
        QCOMPARE(callMain(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(first);
        QVERIFY(tvk::_tarviskWndInst != first.data());
        QVERIFY(first->ui->isVisible());
        QVERIFY(tvk::_tarviskWndInst->ui->isVisible());
    }
};

QTEST_MAIN(TestEntryFunction)
#include "tst_entryfunction.moc"
