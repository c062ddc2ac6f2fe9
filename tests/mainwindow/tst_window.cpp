/*
 * Takes the main window from construction to closing and checks what it stores for its next start.
 * Two smaller tests cover helpers that need no window: the rewriting of style sheet addresses and
 * the search for the package folder. The window tests each work in a root folder of their own,
 * where tarvisk.ini carries the state from one window to the next: closing writes it, and a window
 * opened later on the same root reads it. Some tests let a real window write that file, others put
 * a single key into it before the window is built.
 */
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "common/PackageFolder.h"
#include "mainwindow/StyleSheet.h"
#include "mainwindow/tarvisk.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "DroppableListView.h"

// Building, showing and closing the window, and its settings.
class TestWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void styleSheetRewrite_data();
    void styleSheetRewrite();
    void packageFolderFallsBackToParent();
    void initGuiStateBeforeShow();
    void firstStartSelectsSample();
    void settingsRoundTrip();
    void displayMode_data();
    void displayMode();
    void savedPresetThatVanishedSelectsNothing();
    void emptySavedPresetSelectsSample();
    void titleMarker();
    void closeRunsCloseHandlingOnceAndWritesSettingsFirst();
    void closeWithFailingSaveKeepsWindowOpen();

private:
    static QString iniPath(const testenv::ShownWindow& shown);
    static void writeSettings(const QString& iniPath, const QString& key, const QVariant& value);
    static std::unique_ptr<tvk::tarvisk> reopen(const QString& root);
};

QString TestWindow::iniPath(const testenv::ShownWindow& shown)
{
    return shown.presetFolder() + QStringLiteral("/tarvisk.ini");
}

// The slash makes a group, so "display_mode" ends up as display_mode under [MainWindow]. The local
// QSettings writes its changes out when it is destroyed, so the file is complete on return and a
// window built next can read it.
void TestWindow::writeSettings(const QString& iniPath, const QString& key, const QVariant& value)
{
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("MainWindow/") + key, value);
}

// Opens a second window on a root that already has content, to see what it picks up from there.
// The caller owns the window and must keep the root folder alive as long as the window is in use.
std::unique_ptr<tvk::tarvisk> TestWindow::reopen(const QString& root)
{
    auto window = std::make_unique<tvk::tarvisk>(root);
    window->show();
    return window;
}

// The base folder is put in front of an address only where a double quote directly follows "url(".
// Backslashes in the base become forward slashes, so C:\Tools\tarvisk and img/x.png give
// C:/Tools/tarvisk/img/x.png.
void TestWindow::styleSheetRewrite_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows base, double quotes")
        << QStringLiteral("C:\\Tools\\tarvisk") << QStringLiteral("a { image: url(\"img/x.png\"); }")
        << QStringLiteral("a { image: url(\"C:/Tools/tarvisk/img/x.png\"); }");
    QTest::newRow("single quotes stay") << QStringLiteral("C:\\Tools\\tarvisk")
                                        << QStringLiteral("a { image: url('img/x.png'); }")
                                        << QStringLiteral("a { image: url('img/x.png'); }");
    // Two near misses in one input: an address without quotes, and one with a space between the
    // parenthesis and the quote. Neither may change.
    QTest::newRow("no quotes and a space stay")
        << QStringLiteral("/opt/t") << QStringLiteral("a{image:url(img/x.png)} b{image:url( \"y.png\")}")
        << QStringLiteral("a{image:url(img/x.png)} b{image:url( \"y.png\")}");
    // Guards against a rewrite that stops after the first match.
    QTest::newRow("every occurrence") << QStringLiteral("/opt/t")
                                      << QStringLiteral("url(\"a.png\") url(\"b.png\")")
                                      << QStringLiteral("url(\"/opt/t/a.png\") url(\"/opt/t/b.png\")");
}

void TestWindow::styleSheetRewrite()
{
    QFETCH(QString, base);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(tvk::stylesheet::rewriteUrls(input, base), expected);
}

// The file itself need not exist, and lib.so is never created here. What counts is its folder: the
// temporary folder exists and is returned as it is, while "gone" does not exist, so the result is
// the folder above it.
void TestWindow::packageFolderFallsBackToParent()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("lib.so"));
    // The result may use the platform's own separators, while QTemporaryDir gives forward slashes,
    // so both are brought to one form.
    QCOMPARE(QDir::fromNativeSeparators(tvk::packageFolderOf(existing)), dir.path());
    const QString inMissingFolder = dir.filePath(QStringLiteral("gone/lib.so"));
    QCOMPARE(QDir::fromNativeSeparators(tvk::packageFolderOf(inMissingFolder)), dir.path());
    // Applies the lookup to the real package: the folder it finds must hold the window's .ui file.
    QVERIFY(QFileInfo(tvk::tarvisk_path() + QStringLiteral("/resource/tarviskWindowUI.ui")).isFile());
}

// Calls initGUI() without show(), so the checks see the state as built, before anything is
// selected or visible. The dialog recorder is there to show that none of this raises a box.
void TestWindow::initGuiStateBeforeShow()
{
    QTemporaryDir root;
    tvk::tarvisk window(root.path());
    RecordingDialogs dialogs;
    window.initGUI();
    QVERIFY(window.ui);
    QVERIFY(!window.ui->isVisible());
    QVERIFY(window.widgets().displayListBtn->isChecked());
    QVERIFY(!window.widgets().displayIconBtn->isChecked());
    QCOMPARE(window.widgets().itemList->viewMode(), QListView::ListMode);
    QCOMPARE(window.widgets().itemList->iconSize(), QSize(32, 32));
    // Filling the selector opened nothing.
    QVERIFY(window.widgets().presets->count() > 1);
    QVERIFY(!window.preset);
    QCOMPARE(window.itemsModel->rowCount(), 0);
    QVERIFY(!window.ui->windowIcon().isNull());
    QVERIFY(!window.ui->styleSheet().isEmpty());
    // Exclusive display buttons.
    window.widgets().displayIconBtn->click();
    QVERIFY(!window.widgets().displayListBtn->isChecked());
    QCOMPARE(window.widgets().itemList->viewMode(), QListView::IconMode);
    // A second click on the button that is already checked must not uncheck it, or neither display
    // mode would be chosen.
    window.widgets().displayIconBtn->click();
    QVERIFY(window.widgets().displayIconBtn->isChecked());
    QVERIFY(dialogs.shown.isEmpty());
}

// No settings have been saved yet, so the window falls back to "sample". The selector, the preset
// path and the item rows have to agree on it.
void TestWindow::firstStartSelectsSample()
{
    auto shown = testenv::showWindow();
    QVERIFY(QFileInfo::exists(shown->presetFolder() + QStringLiteral("/sample.tvk")));
    QCOMPARE(shown->window->widgets().presets->currentText(), QStringLiteral("sample"));
    QCOMPARE(shown->window->preset, std::optional<QString>(shown->presetFolder() + QStringLiteral("/sample.tvk")));
    QVERIFY(shown->window->itemsModel->rowCount() > 0);
    QVERIFY(shown->window->ui->isVisible());
    QCOMPARE(shown->window->ui->windowTitle(), QStringLiteral("tarvisk"));
}

// The first half moves the window away from what a first start shows: another preset, icons
// instead of the list, and a set geometry. Closing writes that down, and a new window on the same
// root must come up with it.
void TestWindow::settingsRoundTrip()
{
    auto shown = testenv::showWindow();
    testenv::writePreset(shown->presetFolder() + QStringLiteral("/second.tvk"), {testenv::record("s")});
    // Brings second.tvk, written after the window was shown, into the selector so that findText()
    // can find it.
    shown->window->buildPresetList();
    QComboBox* presets = shown->window->widgets().presets;
    presets->setCurrentIndex(presets->findText(QStringLiteral("second")));
    shown->window->widgets().displayIconBtn->click();
    shown->window->ui->setGeometry(40, 50, 420, 610);
    // Taken after the last change and before the close, so that these bytes are what closing
    // should store.
    const QByteArray geometry = shown->window->ui->saveGeometry();
    const QByteArray state = shown->window->ui->saveState();
    QVERIFY(shown->window->ui->close());

    QSettings settings(iniPath(*shown), QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("MainWindow")});
    settings.beginGroup(QStringLiteral("MainWindow"));
    // Fixes the full set of keys: preset, display_mode, geometry and state. A setting added to the
    // window has to be added here as well.
    QCOMPARE(settings.childKeys().size(), 4);
    QCOMPARE(settings.value(QStringLiteral("preset")).toString(), QStringLiteral("second"));
    QCOMPARE(settings.value(QStringLiteral("display_mode")).toString(), QStringLiteral("Icon"));
    QCOMPARE(settings.value(QStringLiteral("geometry")).toByteArray(), geometry);
    QCOMPARE(settings.value(QStringLiteral("state")).toByteArray(), state);

    // The first window is closed but its object still exists, since "shown" also holds the root
    // folder that the new window reads.
    auto again = reopen(shown->root.path());
    QCOMPARE(again->widgets().presets->currentText(), QStringLiteral("second"));
    QCOMPARE(testenv::itemNames(*again), QStringList{QStringLiteral("s")});
    QVERIFY(again->widgets().displayIconBtn->isChecked());
    QCOMPARE(again->widgets().itemList->viewMode(), QListView::IconMode);
    QCOMPARE(again->ui->saveGeometry(), geometry);
}

// The column is a QVariant so that an invalid one can stand for a key that was never written. Only
// the exact text "Icon" selects icons. Lower case or an absent key gives the list.
void TestWindow::displayMode_data()
{
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<bool>("icon");
    QTest::newRow("Icon") << QVariant(QStringLiteral("Icon")) << true;
    QTest::newRow("List") << QVariant(QStringLiteral("List")) << false;
    QTest::newRow("lower-case icon") << QVariant(QStringLiteral("icon")) << false;
    QTest::newRow("absent") << QVariant() << false;
}

void TestWindow::displayMode()
{
    QFETCH(QVariant, saved);
    QFETCH(bool, icon);
    QTemporaryDir root;
    // The absent case writes no file at all. Storing an invalid value would still create the key.
    if (saved.isValid())
        writeSettings(root.filePath(QStringLiteral("Standalone/tarvisk.ini")), QStringLiteral("display_mode"), saved);
    auto window = reopen(root.path());
    QCOMPARE(window->widgets().displayIconBtn->isChecked(), icon);
    QCOMPARE(window->widgets().itemList->viewMode(), icon ? QListView::IconMode : QListView::ListMode);
}

void TestWindow::savedPresetThatVanishedSelectsNothing()
{
    QTemporaryDir root;
    writeSettings(root.filePath(QStringLiteral("Standalone/tarvisk.ini")), QStringLiteral("preset"),
                  QStringLiteral("gone"));
    auto window = reopen(root.path());
    // A saved name whose preset is missing leaves the selector without a selection. It does not
    // fall back to "sample", as an empty saved name does in emptySavedPresetSelectsSample().
    QCOMPARE(window->widgets().presets->currentIndex(), -1);
    QVERIFY(!window->preset);
    QCOMPARE(window->itemsModel->rowCount(), 0);
}

// actionClose() leaves the window without a preset, so the close after it saves an empty name. The
// next window treats that like a first start and opens "sample".
void TestWindow::emptySavedPresetSelectsSample()
{
    auto shown = testenv::showWindow();
    shown->window->actionClose();
    QVERIFY(shown->window->ui->close());
    QSettings settings(iniPath(*shown), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("MainWindow/preset")).toString(), QString());
    auto again = reopen(shown->root.path());
    QCOMPARE(again->widgets().presets->currentText(), QStringLiteral("sample"));
}

// The flag is set twice to show that the marker is not added twice: the title must read "tarvisk
// *" and not "tarvisk * *".
void TestWindow::titleMarker()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    window.setModified(true);
    window.setModified(true);
    QCOMPARE(window.ui->windowTitle(), QStringLiteral("tarvisk *"));
    QVERIFY(window.modified);
    window.setModified(false);
    QCOMPARE(window.ui->windowTitle(), QStringLiteral("tarvisk"));
    QVERIFY(!window.modified);
}

void TestWindow::closeRunsCloseHandlingOnceAndWritesSettingsFirst()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    window.setModified(true);
    RecordingDialogs dialogs;
    bool settingsWrittenBeforeQuestion = false;
    // Looks for the file at the moment the question is up. A check after close() could not tell
    // whether the settings were written before or after the question.
    dialogs.onShown = [&](const RecordingDialogs::Shown&) {
        settingsWrittenBeforeQuestion = QFileInfo::exists(iniPath(*shown));
    };
    // No lets the window close and throws the changes away, hence the cleared flag and the empty
    // model below.
    dialogs.answers.enqueue(QMessageBox::No);
    QVERIFY(window.ui->close());
    QVERIFY(!window.ui->isVisible());
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(settingsWrittenBeforeQuestion);
    QVERIFY(!window.modified);
    QCOMPARE(window.itemsModel->rowCount(), 0);

    // The filter is gone: a second close event no longer runs the handling.
    QFile::remove(iniPath(*shown));
    // With the flag set again, handling that still ran would ask a second question and write the
    // removed file anew. The two checks below look for exactly these traces.
    window.setModified(true);
    QCloseEvent second;
    // sendEvent() delivers the event before it returns, so the checks can follow at once.
    QCoreApplication::sendEvent(window.ui, &second);
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(!QFileInfo::exists(iniPath(*shown)));
}

void TestWindow::closeWithFailingSaveKeepsWindowOpen()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    // The folders in this path do not exist, so the file cannot be created and the save fails.
    window.preset = shown->presetFolder() + QStringLiteral("/missing/folder/x.tvk");
    window.setModified(true);
    RecordingDialogs dialogs;
    dialogs.answers << QMessageBox::Yes << QMessageBox::Yes; // save now, overwrite
    QVERIFY(!window.ui->close());
    QVERIFY(window.ui->isVisible());
    QVERIFY(window.modified);
    // A failed save counts as not saved: the items and the modified flag stay, and the user is
    // told once, by a critical box.
    QVERIFY(window.itemsModel->rowCount() > 0);
    QCOMPARE(dialogs.ofKind(QStringLiteral("critical")).size(), 1);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
