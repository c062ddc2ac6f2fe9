// A palette docked in a host's container: embedded as a plain widget, its
// layout kept apart from the floating window's, closed the normal way with
// its container.

#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestPaletteDock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void paletteBecomesPartOfTheContainer_data();
    void paletteBecomesPartOfTheContainer();
    void dockWidgetTitleFollowsThePalette();
    void dockedLayoutIsKeptApartFromTheFloatingWindow();
    void closingTheContainerClosesThePaletteOnce();
    void unsavedPaletteKeepsItsContainerOpen();
    void unsavedPaletteLeavesAContainerThatGoes();

private:
    // A window object on the fixture's preset root, docked in `container`.
    std::unique_ptr<tvk::tarvisk> dockedIn(QWidget* container);
    // A preset that cannot be saved: its file lies in a missing folder.
    static void makeUnsaveable(tvk::tarvisk& window);
    QString iniPath() const { return m_root.filePath(QStringLiteral("Standalone/tarvisk.ini")); }

    QTemporaryDir m_root;
    std::unique_ptr<QMainWindow> m_host;
    std::unique_ptr<RecordingDialogs> m_dialogs;
};

void TestPaletteDock::init()
{
    QVERIFY(m_root.isValid());
    QFile::remove(iniPath());
    m_host = std::make_unique<QMainWindow>();
    m_host->setCentralWidget(new QWidget);
    m_host->resize(800, 600);
    m_host->show();
    m_dialogs = std::make_unique<RecordingDialogs>();
}

void TestPaletteDock::cleanup()
{
    m_dialogs.reset();
    m_host.reset();
}

std::unique_ptr<tvk::tarvisk> TestPaletteDock::dockedIn(QWidget* container)
{
    // A host's container is on screen when the palette goes into it.
    container->show();
    auto window = std::make_unique<tvk::tarvisk>(m_root.path());
    window->showDocked(container);
    return window;
}

void TestPaletteDock::makeUnsaveable(tvk::tarvisk& window)
{
    window.preset = window.getPresetPath() + QStringLiteral("/missing/folder/x.tvk");
    window.setModified(true);
}

void TestPaletteDock::paletteBecomesPartOfTheContainer_data()
{
    QTest::addColumn<bool>("dockWidget");
    QTest::newRow("a plain widget (its layout)") << false;
    QTest::newRow("a dock widget") << true;
}

void TestPaletteDock::paletteBecomesPartOfTheContainer()
{
    QFETCH(bool, dockWidget);
    QWidget* container = nullptr;
    if (dockWidget) {
        auto* dock = new QDockWidget(m_host.get());
        m_host->addDockWidget(Qt::LeftDockWidgetArea, dock);
        container = dock;
    } else {
        container = new QWidget(m_host.get());
        m_host->setCentralWidget(container);
    }
    auto window = dockedIn(container);
    QMainWindow* ui = window->ui;

    QVERIFY(!ui->isWindow());
    QVERIFY(ui->isVisible());
    QVERIFY(tvk::PaletteDock::isDocked(*ui));
    QCOMPARE(tvk::PaletteDock::paletteIn(container), ui);
    if (dockWidget)
        QCOMPARE(static_cast<QDockWidget*>(container)->widget(), static_cast<QWidget*>(ui));
    else
        QVERIFY(container->layout() && container->layout()->indexOf(ui) >= 0);
    // The palette works as ever: its preset is open.
    QCOMPARE(window->widgets().presets->currentText(), QStringLiteral("sample"));

    QVERIFY(ui->close());
    QCOMPARE(tvk::PaletteDock::paletteIn(container), nullptr);
}

void TestPaletteDock::dockWidgetTitleFollowsThePalette()
{
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::RightDockWidgetArea, dock);
    auto window = dockedIn(dock);
    window->setModified(true);
    QCOMPARE(dock->windowTitle(), QStringLiteral("tarvisk *"));
    window->setModified(false);
    QCOMPARE(dock->windowTitle(), QStringLiteral("tarvisk"));
}

void TestPaletteDock::dockedLayoutIsKeptApartFromTheFloatingWindow()
{
    // The floating window leaves its place in the settings.
    auto floating = std::make_unique<tvk::tarvisk>(m_root.path());
    floating->show();
    floating->ui->setGeometry(321, 123, 456, 345);
    const QByteArray floatingGeometry = floating->ui->saveGeometry();
    QVERIFY(floating->ui->close());
    floating.reset();
    QSettings before(iniPath(), QSettings::IniFormat);
    const QByteArray savedState = before.value(QStringLiteral("MainWindow/state")).toByteArray();
    QCOMPARE(before.value(QStringLiteral("MainWindow/geometry")).toByteArray(), floatingGeometry);

    // Docked, the palette is placed by its container, not by that geometry,
    // and its own layout goes elsewhere.
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::LeftDockWidgetArea, dock);
    tvk::PaletteDock::closeWithContainer(*dock);
    auto docked = dockedIn(dock);
    QVERIFY(docked->ui->geometry() != QRect(321, 123, 456, 345));
    docked->widgets().displayIconBtn->setChecked(true);
    QVERIFY(dock->close());
    docked.reset();
    QSettings after(iniPath(), QSettings::IniFormat);
    QCOMPARE(after.value(QStringLiteral("MainWindow/geometry")).toByteArray(), floatingGeometry);
    QCOMPARE(after.value(QStringLiteral("MainWindow/state")).toByteArray(), savedState);
    QVERIFY(!after.value(QStringLiteral("DockedWindow/state")).toByteArray().isEmpty());
    QVERIFY(!after.contains(QStringLiteral("DockedWindow/geometry")));
    // What the palette shows is shared by both forms.
    QCOMPARE(after.value(QStringLiteral("MainWindow/display_mode")).toString(), QStringLiteral("Icon"));

    // The floating window comes back where it was.
    auto again = std::make_unique<tvk::tarvisk>(m_root.path());
    again->show();
    QCOMPARE(again->ui->saveGeometry(), floatingGeometry);
    QVERIFY(again->widgets().displayIconBtn->isChecked());
}

void TestPaletteDock::closingTheContainerClosesThePaletteOnce()
{
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::LeftDockWidgetArea, dock);
    tvk::PaletteDock::closeWithContainer(*dock);
    tvk::PaletteDock::closeWithContainer(*dock); // a second guard adds nothing
    auto window = dockedIn(dock);
    window->setModified(true);

    QVERIFY(dock->close());
    QCOMPARE(m_dialogs->ofKind(QStringLiteral("question")).size(), 1);
    QCOMPARE(m_dialogs->shown.first().title, QStringLiteral("Modified"));
    QVERIFY(window->ui->isHidden());
    QVERIFY(!window->modified);
    QVERIFY(QFile::exists(iniPath()));

    // Closing what is closed asks nothing more.
    QVERIFY(tvk::PaletteDock::closeIn(dock, m_host.get()));
    dock->show();
    QVERIFY(dock->close());
    QCOMPARE(m_dialogs->shown.size(), 1);
}

void TestPaletteDock::unsavedPaletteKeepsItsContainerOpen()
{
    auto* dock = new QDockWidget(m_host.get());
    m_host->addDockWidget(Qt::LeftDockWidgetArea, dock);
    tvk::PaletteDock::closeWithContainer(*dock);
    auto window = dockedIn(dock);
    makeUnsaveable(*window);
    m_dialogs->answers << QMessageBox::Yes << QMessageBox::Yes << QMessageBox::Yes;

    QVERIFY(!dock->close());
    QVERIFY(dock->isVisible());
    QCOMPARE(tvk::PaletteDock::paletteIn(dock), window->ui.data());
    QVERIFY(window->modified);
}

void TestPaletteDock::unsavedPaletteLeavesAContainerThatGoes()
{
    // A container that the host deletes whatever the palette says (a Maya
    // workspace control): the palette moves out first, unsaved preset and all.
    auto* container = new QWidget(m_host.get());
    m_host->setCentralWidget(container);
    auto window = dockedIn(container);
    makeUnsaveable(*window);
    const int rows = window->itemsModel->rowCount();
    m_dialogs->answers << QMessageBox::Yes << QMessageBox::Yes << QMessageBox::Yes;

    QVERIFY(!tvk::PaletteDock::closeIn(container, m_host.get()));
    delete container;
    QMainWindow* ui = window->ui;
    QVERIFY(ui);
    QVERIFY(ui->isWindow());
    QVERIFY(ui->isVisible());
    QCOMPARE(ui->parentWidget(), m_host.get());
    QVERIFY(!tvk::PaletteDock::isDocked(*ui));
    QVERIFY(window->modified);
    QCOMPARE(window->itemsModel->rowCount(), rows);
}

QTEST_MAIN(TestPaletteDock)
#include "tst_palettedock.moc"
