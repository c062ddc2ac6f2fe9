/*
 * Drives a real palette window together with a ResidentPalette and checks when the window hides,
 * comes back or really closes: on Esc, after a run, on tray clicks and menu entries, and on
 * closing. palette() builds one without a tray that may listen as a server and is not yet shown;
 * trayPalette() builds one with a recording tray and no server, and shows it. Each palette has a
 * temporary preset root of its own, while initTestCase sets one runtime folder for the whole run.
 */
#include "DroppableListView.h"
#include "TestEnvironment.h"
#include "app/InstanceServer.h"
#include "app/ResidentPalette.h"
#include "app/PaletteTray.h"
#include "app/SingleInstance.h"
#include "app/TrayIcon.h"
#include "execution/RunLog.h"
#include "mainwindow/tarvisk.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tvk;

namespace {

// The tray where there is none (offscreen): it records what the palette
// shows on it, and is clicked by the test.
class StandInTray : public TrayIcon {
public:
    // Only the pointer is kept, so that tests can read and trigger the entries without a visible
    // tray.
    void showWithMenu(QMenu* menu) override { shownMenu = menu; }
    // The title is dropped; the tests only count the messages.
    void showMessage(const QString&, const QString& text) override { messages.append(text); }
    void click() { Q_EMIT clicked(); }

    QMenu* shownMenu = nullptr;
    QStringList messages;
};

// Returns the first entry whose text matches exactly, or null. A mnemonic ampersand would count as
// part of the text.
QAction* entry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The standalone palette kept at hand: how it is sent away again.
class TestResidentPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void escapeHidesOnlyASummonedPalette_data();
    void escapeHidesOnlyASummonedPalette();
    void hideAfterRun_data();
    void hideAfterRun();
    void trayClickToggles();
    void trayMenu();
    void trayPresetOpensItAndShows();
    void trayStartWithTheSession();
    void closingHidesToTheTrayWithOneNotice();
    void closingQuitsWithoutTrayOrWhenSetSo_data();
    void closingQuitsWithoutTrayOrWhenSetSo();
    void trayQuitClosesAsTheUserWould();

private:
    // Members are destroyed from last to first: the ResidentPalette goes before the window it was
    // made with, and the folder with the presets goes last. Keep this order when adding members.
    struct Palette {
        QTemporaryDir root;
        std::unique_ptr<tarvisk> window;
        std::unique_ptr<ResidentPalette> resident;
    };
    // A palette of a fresh preset root with one batch item that starts
    // `true`; `serving`: it listens for later starts, so it can be brought
    // back once hidden.
    static std::unique_ptr<Palette> palette(const SummonSettings& settings, bool serving);
    // A palette with the stand-in tray, shown.
    static std::unique_ptr<Palette> trayPalette(StandInTray*& tray, const SummonSettings& settings = {});

    QTemporaryDir m_runtime;
    // Optional, so that the variable is set in initTestCase once the folder is known to be valid.
    // Declared after m_runtime, so it is released before the folder is deleted.
    std::optional<ScopedEnv> m_runtimeEnv;
};

void TestResidentPalette::initTestCase()
{
    // Runs before the first test, so the runtime folder is in place before any palette claims an
    // instance.
    QVERIFY(m_runtime.isValid());
    m_runtimeEnv.emplace("XDG_RUNTIME_DIR", m_runtime.path());
}

// The window is prepared before the ResidentPalette is attached, but not shown: the caller chooses
// between summon() and present(), which is the very difference the Esc test is about.
std::unique_ptr<TestResidentPalette::Palette> TestResidentPalette::palette(const SummonSettings& settings,
                                                                           bool serving)
{
    auto palette = std::make_unique<Palette>();
    ItemRecord item = testenv::record(QStringLiteral("Quiet"), QStringLiteral("bat"), QStringLiteral("code"));
    item.program_code = QStringLiteral("true");
    testenv::writePreset(palette->root.filePath(QStringLiteral("Standalone/sample.tvk")), {item});
    palette->window = std::make_unique<tarvisk>(palette->root.path());
    palette->window->prepare();
    ResidentPalette::Parts parts;
    parts.settings = settings;
    // Cleared whatever settings the caller passes, so these tests run without a summon key.
    parts.settings.summonKey.clear();
    // The identity is made from the root's path, which is new for each palette.
    if (serving)
        parts.server = SingleInstance::claim(SingleInstance::identityOf(palette->root.path())).server;
    palette->resident = std::make_unique<ResidentPalette>(*palette->window, std::move(parts));
    return palette;
}

// Writes two presets with different items, One in sample and Two in lighting, so that a change of
// preset can be seen in the item names. No server is claimed here.
std::unique_ptr<TestResidentPalette::Palette> TestResidentPalette::trayPalette(StandInTray*& tray,
                                                                               const SummonSettings& settings)
{
    auto palette = std::make_unique<Palette>();
    testenv::writePreset(palette->root.filePath(QStringLiteral("Standalone/sample.tvk")),
                         {testenv::record(QStringLiteral("One"))});
    testenv::writePreset(palette->root.filePath(QStringLiteral("Standalone/lighting.tvk")),
                         {testenv::record(QStringLiteral("Two"))});
    palette->window = std::make_unique<tarvisk>(palette->root.path());
    palette->window->prepare();
    ResidentPalette::Parts parts;
    parts.settings = settings;
    parts.settings.summonKey.clear();
    parts.settingsPath = palette->root.filePath(QStringLiteral("Standalone/tarvisk.ini"));
    auto standIn = std::make_unique<StandInTray>();
    // The plain pointer is taken before the move gives the tray away. The caller may use it only
    // while the returned palette lives.
    tray = standIn.get();
    parts.tray = std::move(standIn);
    // trayStartWithTheSession looks for this argument at the end of the Exec line.
    parts.autostartArguments = {QStringLiteral("--hidden")};
    palette->resident = std::make_unique<ResidentPalette>(*palette->window, std::move(parts));
    palette->window->present();
    return palette;
}

void TestResidentPalette::escapeHidesOnlyASummonedPalette_data()
{
    QTest::addColumn<bool>("summoned");
    QTest::addColumn<QString>("focus"); // "filter" or "list"
    QTest::newRow("summoned, in the filter") << true << QStringLiteral("filter");
    QTest::newRow("summoned, in the list") << true << QStringLiteral("list");
    QTest::newRow("summoned, in the preset selector") << true << QStringLiteral("presets");
    QTest::newRow("started normally, in the filter") << false << QStringLiteral("filter");
}

// Types "qu" into the filter and presses Esc in the chosen widget. A summoned palette must hide
// and keep "qu"; one started normally must stay visible with an empty filter.
void TestResidentPalette::escapeHidesOnlyASummonedPalette()
{
    QFETCH(bool, summoned);
    QFETCH(QString, focus);
    const std::unique_ptr<Palette> shown = palette(SummonSettings{}, true);
    tarvisk& window = *shown->window;
    QLineEdit* filter = window.widgets().filter;
    if (summoned)
        shown->resident->summon();
    else
        window.present();
    // Keyboard focus needs an active window, so this wait comes before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(window.ui));
    filter->setText(QStringLiteral("qu"));
    // Any value other than "list" and "presets" means the filter. The casts give the branches one
    // common type, as the conditional operator needs.
    QWidget* target = focus == QLatin1String("list") ? static_cast<QWidget*>(window.widgets().itemList)
                    : focus == QLatin1String("presets") ? static_cast<QWidget*>(window.widgets().presets)
                                                        : static_cast<QWidget*>(filter);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);

    QCOMPARE(window.ui->isVisible(), !summoned);
    // A normal palette keeps Esc for the filter; a hidden one keeps its text
    // for the next summons, where it comes up selected.
    QCOMPARE(filter->text(), summoned ? QStringLiteral("qu") : QString());
}

// The hidden column is the expected result: true only in the row where the setting is on and the
// palette is serving.
void TestResidentPalette::hideAfterRun_data()
{
    QTest::addColumn<bool>("hideAfterRun");
    QTest::addColumn<bool>("serving");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("set") << true << true << true;
    QTest::newRow("not set") << false << true << false;
    // Nothing could bring it back: it stays.
    QTest::newRow("set, palette of its own") << true << false << false;
}

void TestResidentPalette::hideAfterRun()
{
    QFETCH(bool, hideAfterRun);
    QFETCH(bool, serving);
    QFETCH(bool, hidden);
    SummonSettings settings;
    settings.hideAfterRun = hideAfterRun;
    const std::unique_ptr<Palette> shown = palette(settings, serving);
    tarvisk& window = *shown->window;
    shown->resident->summon();
    QVERIFY(QTest::qWaitForWindowActive(window.ui));
    // The preset holds a single item, so index (0, 0) below is the one that runs `true`.
    QCOMPARE(window.itemsProxyModel->rowCount(), 1);

    // Counted before the click, so that runs already in the log do not matter.
    const qsizetype runsBefore = window.runLog().recent(100).size();
    window.itemClicked(window.itemsProxyModel->index(0, 0));
    // Compared without waiting: the run has to be in the log by the time itemClicked returns.
    QCOMPARE(window.runLog().recent(100).size(), runsBefore + 1);
    QTRY_COMPARE(window.ui->isVisible(), !hidden);
    // Where the window should stay, the check above passes at once. The pause and the second check
    // catch a window that hides, or comes back, a little later.
    QTest::qWait(50);
    QCOMPARE(window.ui->isVisible(), !hidden);
}

void TestResidentPalette::trayClickToggles()
{
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    QWidget* ui = shown->window->ui;
    // trayPalette has already shown the window; the first click must meet it active, as that is
    // the state in which a click hides it.
    QVERIFY(QTest::qWaitForWindowActive(ui));
    tray->click();
    QVERIFY(!ui->isVisible());
    tray->click();
    QVERIFY(ui->isVisible());
    // (The focus that comes with it is tried on a real X server:
    // tst_summonkeyx11.)
}

// Compares the entries in order with separators left out, then checks that Show brings back a
// dismissed window.
void TestResidentPalette::trayMenu()
{
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    QVERIFY(tray->shownMenu);
    QStringList texts;
    for (QAction* action : tray->shownMenu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Show"), QStringLiteral("Presets"), QStringLiteral("Recent runs"),
                                 QStringLiteral("Start with the session"), QStringLiteral("Quit")}));
    QVERIFY(entry(*tray->shownMenu, QStringLiteral("Start with the session"))->isCheckable());

    shown->window->dismiss();
    entry(*tray->shownMenu, QStringLiteral("Show"))->trigger();
    QVERIFY(shown->window->ui->isVisible());
}

// Starts with sample open and the window dismissed; choosing lighting has to do two things, swap
// the items from One to Two and show the window.
void TestResidentPalette::trayPresetOpensItAndShows()
{
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    tarvisk& window = *shown->window;
    QCOMPARE(testenv::itemNames(window), QStringList{QStringLiteral("One")});
    window.dismiss();
    QMenu* presets = entry(*tray->shownMenu, QStringLiteral("Presets"))->menu();
    QVERIFY(presets);
    // Emitted by hand because the submenu is never opened here; entries filled in at that moment
    // are then there to read.
    Q_EMIT presets->aboutToShow();
    QStringList names;
    for (QAction* action : presets->actions())
        names.append(action->text());
    // The names are expected in alphabetical order, although sample was written first.
    QCOMPARE(names, (QStringList{QStringLiteral("lighting"), QStringLiteral("sample")}));
    QVERIFY(entry(*presets, QStringLiteral("sample"))->isChecked());

    entry(*presets, QStringLiteral("lighting"))->trigger();
    QCOMPARE(testenv::itemNames(window), QStringList{QStringLiteral("Two")});
    QVERIFY(window.ui->isVisible());
}

void TestResidentPalette::trayStartWithTheSession()
{
    QTemporaryDir config;
    // Set before the palette is built, so that the autostart entry lands in the temporary folder
    // and not among the user's own. Declared after config, so it is released before that folder is
    // deleted.
    const ScopedEnv configEnv("XDG_CONFIG_HOME", config.path());
    const QString entryFile = config.filePath(QStringLiteral("autostart/org.tarvisk.tarvisk.desktop"));
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    QAction* session = entry(*tray->shownMenu, QStringLiteral("Start with the session"));
    QVERIFY(!session->isChecked());

    session->trigger();
    QVERIFY(session->isChecked());
    const QByteArray text = testenv::readFile(entryFile);
    // The line breaks on both sides pin the whole Exec line: the program's path, one space and
    // --hidden, with nothing after it.
    QVERIFY2(text.contains("\nExec=" + QFile::encodeName(QCoreApplication::applicationFilePath()) + " --hidden\n"),
             text.constData());

    // The same entry switches back: the second trigger must clear the check mark and delete the
    // file.
    session->trigger();
    QVERIFY(!session->isChecked());
    QVERIFY(!QFile::exists(entryFile));
}

// Closes the window twice. Both times it must hide, but the tray message may come only the first
// time, so the count stays at 1.
void TestResidentPalette::closingHidesToTheTrayWithOneNotice()
{
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    tarvisk& window = *shown->window;
    const QString ini = window.getPresetPath() + QStringLiteral("/tarvisk.ini");
    // QWidget::close returns false when the close event was refused, which tells hiding from a
    // real close.
    QVERIFY(window.ui->close() == false);
    QVERIFY(!window.ui->isVisible());
    // Hidden, not closed: the preset is still open.
    QCOMPARE(testenv::itemNames(window), QStringList{QStringLiteral("One")});
    QCOMPARE(tray->messages.size(), 1);
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Summon/trayNoticeShown")).toBool(), true);

    window.present();
    window.ui->close();
    QVERIFY(!window.ui->isVisible());
    QCOMPARE(tray->messages.size(), 1);
}

void TestResidentPalette::closingQuitsWithoutTrayOrWhenSetSo_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("no tray") << false;
    QTest::newRow("closeToTray=false") << true;
}

// closeToTray is false in both rows; the row only picks the builder. Without a tray it is
// palette(), which serves, so being able to come back does not keep the window from closing
// either.
void TestResidentPalette::closingQuitsWithoutTrayOrWhenSetSo()
{
    QFETCH(bool, tray);
    SummonSettings settings;
    settings.closeToTray = false;
    // Stays null in the row without a tray, where the message check at the end is skipped.
    StandInTray* standIn = nullptr;
    const std::unique_ptr<Palette> shown = tray ? trayPalette(standIn, settings) : palette(settings, true);
    tarvisk& window = *shown->window;
    // Needed for palette(), which returns its window unshown; trayPalette has presented its own
    // already.
    window.present();
    QVERIFY(window.ui->close());
    // The window's own close handling ran: the preset is closed.
    QVERIFY(!window.openPresetFile());
    if (standIn)
        QCOMPARE(standIn->messages.size(), 0);
}

// Quit has to run the window's normal closing even while it is hidden: the preset is closed, its
// name is stored as the last one used, and no notice about the tray appears.
void TestResidentPalette::trayQuitClosesAsTheUserWould()
{
    StandInTray* tray = nullptr;
    const std::unique_ptr<Palette> shown = trayPalette(tray);
    tarvisk& window = *shown->window;
    // Dismissed first, so that Quit is tried on a window that is not visible.
    window.dismiss();
    entry(*tray->shownMenu, QStringLiteral("Quit"))->trigger();
    QVERIFY(!window.openPresetFile());
    const QString ini = window.getPresetPath() + QStringLiteral("/tarvisk.ini");
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("MainWindow/preset")).toString(),
             QStringLiteral("sample"));
    QCOMPARE(tray->messages.size(), 0);
}

int main(int argc, char** argv)
{
    // Widgets need a QApplication, so it is made before the test object and, being declared first,
    // outlives it.
    QApplication application(argc, argv);
    TestResidentPalette test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_residentpalette.moc"
