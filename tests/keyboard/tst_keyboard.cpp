// Keyboard use of the real window, offscreen: real key events go to the
// focused widget, and the tests look at what ran (items that append their
// name to a file), what was asked (RecordingDialogs), where the focus is and
// which item is current and framed.

#include "ItemListDelegate.h"
#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"
#include "keyboard/PaletteKeyboard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvk::roles::name_role;

namespace {

// The names are chosen for the filter texts used below: "bu" and "u" match both Build and rebuild,
// "cl" matches only Clean, and "reb" only rebuild. Their order also decides which match is the
// first one shown.
const QStringList itemNames{QStringLiteral("Alpha"), QStringLiteral("Build"), QStringLiteral("rebuild"),
                            QStringLiteral("Clean")};

} // namespace

// A test starts with the items of itemNames in the list, an empty focused filter and the first
// item current. Keys go through press() and type(), which look up the focused widget themselves,
// so a test moves the focus instead of addressing a widget.
class TestKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowOpensWithFocusInFilterAndFirstItemCurrent();
    void enterInFreshFilterRunsFirstShownItem();
    void openingAnotherPresetMakesItsFirstItemCurrent();
    void paletteOpenedSelectsFilterAndFirstItem();
    void keysFromFilterMoveCurrentItem_data();
    void keysFromFilterMoveCurrentItem();
    void downInTilesGoesToTheTileBelow();
    void filterTextMakesFirstVisibleItemCurrent();
    void enterRunsCurrentItemOnce_data();
    void enterRunsCurrentItemOnce();
    void heldEnterRunsOnce();
    void enterWithoutCurrentItemRunsNothing();
    void enterGoesThroughDispatchWithItsBox();
    void escapeClearsFilter();
    void escapeWithEmptyFilterDoesNothing();
    void filterFieldKeepsItsEditingKeys();
    void windowKeysReachCommands_data();
    void windowKeysReachCommands();
    void findSelectsFilterText();
    void deleteInListAsksAndRemoves();
    void deleteAnsweredNoKeepsItem();
    void menuKeysOpenMenuAtCurrentItem_data();
    void menuKeysOpenMenuAtCurrentItem();
    void menuKeyWithoutCurrentItemOffersEmptySpaceEntries();
    void platformMenuEventOpensItemMenu_data();
    void platformMenuEventOpensItemMenu();
    void menuEntriesShowTheirKeys();
    void typingInListGoesToFilter();
    void tabOrderFollowsWindow();
    void frameFollowsCurrentItemWhateverMadeIt();
    void frameStaysWhenFocusLeavesList();
    void frameIsPaintedAroundCurrentRow();
    void itemsTellAssistiveTechnology();

private:
    // Valid only while m_shown holds a window. The accessors below go through it, so none of them
    // may be used after m_shown has been reset.
    tvk::tarvisk& w() const { return *m_shown->window; }
    tvk::DroppableListView* list() const { return w().widgets().itemList; }
    QLineEdit* filter() const { return w().widgets().filter; }
    // The cast gives null if the list ever uses another kind of delegate, and framedName() would
    // then fail on it.
    tvk::ItemListDelegate* delegate() const { return qobject_cast<tvk::ItemListDelegate*>(list()->itemDelegate()); }
    QWidget* widgetNamed(const QString& name) const { return w().ui->findChild<QWidget*>(name); }

    QString marker() const { return m_dir.filePath(QStringLiteral("runs.txt")); }
    void addItem(const QString& name, const QString& language = QStringLiteral("python"),
                 const QString& type = QStringLiteral("code"));
    QStringList runs() const;

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(const QString& text);
    void focusOn(QWidget* widget);
    QString currentName() const;
    QString framedName() const;

    QTemporaryDir m_dir;
    // Declared before m_shown, so it is destroyed after the window even without cleanup(). The
    // window's code may ask through it for as long as the window lives.
    std::unique_ptr<RecordingDialogs> m_dialogs;
    std::unique_ptr<testenv::ShownWindow> m_shown;
};

void TestKeyboard::init()
{
    // The temporary directory lasts for the whole run of the test program, so the lines of the
    // previous test have to go before runs() can be compared.
    QFile::remove(marker());
    // Created before the window, so that it is there for whatever the window asks while it starts.
    m_dialogs = std::make_unique<RecordingDialogs>();
    m_shown = testenv::showWindow();
    // Removes the items of the preset opened at start, so that the list holds nothing but the
    // names added next.
    w().closePreset();
    for (const QString& name : itemNames)
        addItem(name);
    // Later tests read the modified flag to see whether a key changed something, so it has to
    // start out false.
    w().setModified(false);
    // QListView lays out its rows lazily. Doing it now makes the row positions reliable for
    // clicks, paging and menu positions.
    list()->doItemsLayout();
    // Focus, and with it the delivery of keys, depends on the window being active, so the test
    // must not go on before that.
    QVERIFY(QTest::qWaitForWindowActive(w().ui));
}

void TestKeyboard::cleanup()
{
    // The window goes first, since its code may still use the dialogs object while it closes.
    m_shown.reset();
    m_dialogs.reset();
}

// Each run appends the item's name as a line of the marker file.
void TestKeyboard::addItem(const QString& name, const QString& language, const QString& type)
{
    // The doubled backslash reaches the script as \n inside a Python string and ends the line
    // there. The path is a raw string, so backslashes in a Windows path are not read as escapes,
    // and mode 'a' keeps the lines of earlier runs.
    const QString code = QStringLiteral("open(r'%1', 'a').write('%2\\n')").arg(marker(), name);
    w().itemsModel->appendRow(
        w().createItem(name, QString(), language, type, QString(), code, QStringLiteral("about ") + name));
}

QStringList TestKeyboard::runs() const
{
    // Because each line ends in a newline, splitting leaves an empty last part, which is dropped:
    // "Alpha\nBuild\n" gives two names. The list follows the order of the runs and keeps repeats.
    return QString::fromUtf8(testenv::readFile(marker())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestKeyboard::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Without a focused widget the test is marked as failed, but the macro leaves only this
    // helper, and the calling test continues.
    QVERIFY(focus);
    // Sends a press and a release, so two calls in a row are two separate key strokes and not a
    // held key.
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void TestKeyboard::type(const QString& text)
{
    // The receiver is looked up once for the whole text. All its characters go to that widget,
    // even if the first one moves the focus elsewhere.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, text);
}

void TestKeyboard::focusOn(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    // A widget that is hidden, disabled or refuses focus fails here and not later, at a key that
    // went somewhere else.
    QCOMPARE(QApplication::focusWidget(), widget);
}

QString TestKeyboard::currentName() const
{
    // Gives an empty string when there is no current item, since an invalid index has no data.
    return list()->currentIndex().data(name_role).toString();
}

QString TestKeyboard::framedName() const
{
    // Reads the index that the delegate frames. It is kept apart from the list's current index, so
    // tests compare both to show that they agree.
    return delegate()->_current.data(name_role).toString();
}

void TestKeyboard::windowOpensWithFocusInFilterAndFirstItemCurrent()
{
    // Checked before the first key press: what init() left behind is the state in which a user
    // meets the window.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QCOMPARE(currentName(), QStringLiteral("Alpha"));
    QCOMPARE(framedName(), QStringLiteral("Alpha"));
}

// Enter runs what is shown first, with no arrow key pressed first.
void TestKeyboard::enterInFreshFilterRunsFirstShownItem()
{
    // The filter is empty here, so the first item shown is the first of the list.
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{QStringLiteral("Alpha")});
    type(QStringLiteral("cl"));
    press(Qt::Key_Return);
    // Through nothing matching and back.
    type(QStringLiteral("x"));
    // The field holds "clx" at this point, so three Backspaces empty it again. On the way the list
    // goes from no match to all items, and a current item has to come back.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Backspace);
    QVERIFY(filter()->text().isEmpty());
    type(QStringLiteral("reb"));
    press(Qt::Key_Return);
    // "reb" runs rebuild although Build stands before it in the list, so Enter follows what is
    // shown and not the unfiltered order.
    QCOMPARE(runs(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Clean"), QStringLiteral("rebuild")}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// The window as a user starts it: the preset chosen at start, and any other
// chosen later, opens with its first item current.
void TestKeyboard::openingAnotherPresetMakesItsFirstItemCurrent()
{
    // The prepared window was emptied by init(), so a second one is shown in its untouched state.
    // From here on w() and the accessors built on it must not be used.
    m_shown.reset();
    auto shown = testenv::showWindow();
    tvk::tarvisk& window = *shown->window;
    QVERIFY(window.itemsProxyModel->rowCount() > 0);
    const QModelIndex first = window.widgets().itemList->currentIndex();
    QCOMPARE(first.row(), 0);
    // The current index belongs to the filtering proxy model, not to the source model. The two
    // kinds of index must not be mixed, even where the row numbers agree.
    QCOMPARE(first.model(), static_cast<const QAbstractItemModel*>(window.itemsProxyModel.get()));

    testenv::writePreset(shown->presetFolder() + QStringLiteral("/second.tvk"),
                         {testenv::record(QStringLiteral("one")), testenv::record(QStringLiteral("two"))});
    // The preset file was written after the window had listed the folder, so the list has to be
    // built again before "second" can be found in it.
    window.buildPresetList();
    QComboBox* presets = window.widgets().presets;
    // Selecting the entry in the box opens the preset, just as a user's choice would.
    presets->setCurrentIndex(presets->findText(QStringLiteral("second")));
    QCOMPARE(window.widgets().itemList->currentIndex().data(name_role).toString(), QStringLiteral("one"));
    auto* delegate = qobject_cast<tvk::ItemListDelegate*>(window.widgets().itemList->itemDelegate());
    QCOMPARE(delegate->_current.data(name_role).toString(), QStringLiteral("one"));
}

// Shown again (brought back by a key or a second start): the filter's text
// is selected for replacing, and its first shown item is current again.
void TestKeyboard::paletteOpenedSelectsFilterAndFirstItem()
{
    type(QStringLiteral("u"));
    // Moves away from the first match, so that the return to Build below is a visible effect of
    // paletteOpened() and not simply the old state.
    press(Qt::Key_Down);
    QCOMPARE(currentName(), QStringLiteral("rebuild"));
    focusOn(w().widgets().presets);
    w().keyboard().paletteOpened();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QCOMPARE(filter()->selectedText(), QStringLiteral("u"));
    QCOMPARE(currentName(), QStringLiteral("Build"));
    // Enter works at once after the palette opens, without another key to choose an item.
    press(Qt::Key_Return);
    QCOMPARE(runs(), QStringList{QStringLiteral("Build")});

    // Sent away and summoned again, as the palette at hand is.
    press(Qt::Key_Down);
    QCOMPARE(currentName(), QStringLiteral("rebuild"));
    // Goes through the window's own way of hiding and showing, while the first half called
    // paletteOpened() directly. Both must end in the same state.
    w().dismiss();
    w().present();
    // Activation arrives through the event loop, so the state is read only once the window is
    // active again.
    QVERIFY(QTest::qWaitForWindowActive(w().ui));
    QCOMPARE(currentName(), QStringLiteral("Build"));
    QCOMPARE(framedName(), QStringLiteral("Build"));
    QCOMPARE(filter()->selectedText(), QStringLiteral("u"));
}

void TestKeyboard::keysFromFilterMoveCurrentItem_data()
{
    // Each entry is a key code that may have modifiers combined into the same number; the test
    // splits them again before pressing.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("current");
    QTest::newRow("none") << QList<int>{} << QStringLiteral("Alpha");
    QTest::newRow("down from the first") << QList<int>{Qt::Key_Down} << QStringLiteral("Build");
    QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << QStringLiteral("rebuild");
    // Two steps down and three up: the third Up finds no row above, and the current item stays on
    // Alpha rather than wrapping to the end.
    QTest::newRow("up stops at the top") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}
                                         << QStringLiteral("Alpha");
    QTest::newRow("down stops at the end")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << QStringLiteral("Clean");
    QTest::newRow("end") << QList<int>{Qt::Key_End} << QStringLiteral("Clean");
    QTest::newRow("end then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << QStringLiteral("Alpha");
    // The four rows fit on one page, so a page down ends on the last of them.
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << QStringLiteral("Clean");
    QTest::newRow("page up") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << QStringLiteral("Alpha");
    // Arrow keys on the number pad carry the keypad modifier. A comparison that allows no
    // modifiers at all would miss them.
    QTest::newRow("keypad down") << QList<int>{(Qt::KeypadModifier | Qt::Key_Down).toCombined()}
                                 << QStringLiteral("Build");
}

void TestKeyboard::keysFromFilterMoveCurrentItem()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, current);
    for (int key : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        press(combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(currentName(), current);
    // The item moves while the focus stays in the filter, so the user can go on typing without
    // returning to the field.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QVERIFY(filter()->text().isEmpty());
    QCOMPARE(framedName(), current);
    // Moving through the items must not start any of them.
    QVERIFY(runs().isEmpty());
}

void TestKeyboard::downInTilesGoesToTheTileBelow()
{
    // Together with the four items from init() this makes 24 tiles, enough to fill more than one
    // line of the grid.
    for (int i = 0; i < 20; ++i)
        addItem(QStringLiteral("tile%1").arg(i));
    w().widgets().displayIconBtn->click();
    QCOMPARE(list()->viewMode(), QListView::IconMode);
    // The switch to tiles changes the positions, and they have to be computed before Down can look
    // for the tile below.
    list()->doItemsLayout();
    const QModelIndex first = list()->currentIndex();
    QCOMPARE(first.row(), 0);
    press(Qt::Key_Down);
    const QRect firstRect = list()->visualRect(first);
    const QRect belowRect = list()->visualRect(list()->currentIndex());
    // Row 1 would be the neighbour to the right. A larger row with the same left edge is the tile
    // on the next line.
    QVERIFY(list()->currentIndex().row() > 1);
    QCOMPARE(belowRect.left(), firstRect.left());
    QVERIFY(belowRect.top() > firstRect.top());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
}

void TestKeyboard::filterTextMakesFirstVisibleItemCurrent()
{
    // The match ignores case and may lie inside the name, so "bu" leaves both Build and rebuild.
    type(QStringLiteral("bu"));
    QCOMPARE(currentName(), QStringLiteral("Build"));
    QCOMPARE(framedName(), QStringLiteral("Build"));
    press(Qt::Key_Down);
    QCOMPARE(currentName(), QStringLiteral("rebuild"));
    // "bui" still matches both items and rebuild is still visible, yet the current item returns to
    // the first match. A change of the text overrides an earlier choice by arrow key.
    type(QStringLiteral("i"));
    QCOMPARE(currentName(), QStringLiteral("Build"));
    type(QStringLiteral("x"));
    // With "buix" nothing is left to be current. Enter relies on this invalid index to run
    // nothing.
    QVERIFY(!list()->currentIndex().isValid());
    press(Qt::Key_Backspace);
    // Deleting the last character makes items appear again, and the first of them becomes current
    // without an arrow key.
    QCOMPARE(currentName(), QStringLiteral("Build"));
    // A match further down the list becomes current when it is the first shown.
    filter()->clear();
    type(QStringLiteral("cl"));
    QCOMPARE(currentName(), QStringLiteral("Clean"));
}

void TestKeyboard::enterRunsCurrentItemOnce_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("return in filter") << QStringLiteral("filter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The Enter key of the number pad has its own key code and modifier, so it needs rows of its
    // own beside Return.
    QTest::newRow("keypad enter in filter") << QStringLiteral("filter") << int(Qt::Key_Enter)
                                            << int(Qt::KeypadModifier);
    QTest::newRow("return in list") << QStringLiteral("itemList") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad enter in list") << QStringLiteral("itemList") << int(Qt::Key_Enter)
                                          << int(Qt::KeypadModifier);
    // Space runs the item only from the list; in the filter it is a character of the text.
    QTest::newRow("space in list") << QStringLiteral("itemList") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestKeyboard::enterRunsCurrentItemOnce()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Moves off the first item, so that a run of Build cannot be confused with a fall back to the
    // first row.
    press(Qt::Key_Down);
    focusOn(widgetNamed(focus));
    // Moving the focus to the list must not change which item is current.
    QCOMPARE(currentName(), QStringLiteral("Build"));
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(runs(), QStringList{QStringLiteral("Build")});
    QCOMPARE(QApplication::focusWidget(), widgetNamed(focus));
    // The second stroke runs the same item again, which shows that the first one left the focus
    // and the current item as they were.
    press(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(runs(), (QStringList{QStringLiteral("Build"), QStringLiteral("Build")}));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// A key held down repeats: the first press runs, the repeats do not.
void TestKeyboard::heldEnterRunsOnce()
{
    // This call includes the release of the key. The repeats that follow are built by hand to
    // reach the field after a press that was already handled.
    press(Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat. That mark is what separates a
        // held key from the two strokes of the test above.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(filter(), &repeat);
    }
    QCOMPARE(runs(), QStringList{QStringLiteral("Alpha")});
}

void TestKeyboard::enterWithoutCurrentItemRunsNothing()
{
    type(QStringLiteral("nothing matches"));
    QVERIFY(!list()->currentIndex().isValid());
    press(Qt::Key_Return);
    // The same check from the list, where Enter takes another way to the current item than it does
    // from the filter.
    focusOn(list());
    press(Qt::Key_Return);
    QVERIFY(runs().isEmpty());
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestKeyboard::enterGoesThroughDispatchWithItsBox()
{
    // The language and type are known separately but not as a pair, so dispatch finds nothing to
    // run for "exe_code" and has to report it.
    addItem(QStringLiteral("Broken"), QStringLiteral("exe"), QStringLiteral("code"));
    type(QStringLiteral("Broken"));
    press(Qt::Key_Return);
    const auto boxes = m_dialogs->ofKind(QStringLiteral("critical"));
    // Exactly one box: the key must not report the same failure twice on its way through the
    // filter and the window.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text, QStringLiteral("unknown program type: exe_code"));
    // The box belongs to the main window, which places it above that window and blocks it while it
    // is open.
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(w().ui.data()));
    QVERIFY(runs().isEmpty());
}

void TestKeyboard::escapeClearsFilter()
{
    type(QStringLiteral("bu"));
    // Makes sure that the filter really hides something, so the full count after Esc is a change.
    QCOMPARE(w().itemsProxyModel->rowCount(), 2);
    press(Qt::Key_Escape);
    QVERIFY(filter()->text().isEmpty());
    QCOMPARE(w().itemsProxyModel->rowCount(), itemNames.size());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    // With all items back, the current one is the first of the whole list and no longer Build, the
    // first match of the old text.
    QCOMPARE(currentName(), QStringLiteral("Alpha"));
}

// Esc reaches neither the window nor anything around it.
void TestKeyboard::escapeWithEmptyFilterDoesNothing()
{
    int escapesAbove = 0;
    // A key that the focused widget ignores is passed on to its parents, so a counter on the main
    // window sees exactly the Esc presses that nobody below has accepted.
    struct EscapeCounter : QObject {
        int* count;
        explicit EscapeCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ++*count;
            // Returning false lets the event go on, so the counter observes the window without
            // changing what it does.
            return false;
        }
    } counter(&escapesAbove);
    w().ui->installEventFilter(&counter);
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    // The counter is a local object, and taking it off here ends the observation before the
    // results are checked.
    w().ui->removeEventFilter(&counter);
    QCOMPARE(escapesAbove, 0);
    QVERIFY(w().ui->isVisible());
    QVERIFY(filter()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QVERIFY(m_dialogs->shown.isEmpty());
}

// Space and Delete edit the text in the field; Left and Right move in it.
void TestKeyboard::filterFieldKeepsItsEditingKeys()
{
    type(QStringLiteral("ab"));
    press(Qt::Key_Space);
    QCOMPARE(filter()->text(), QStringLiteral("ab "));
    // The cursor starts behind "ab ", at position 3. Two steps left put it between a and b, where
    // Delete takes the b and leaves "a ". In the list the same key would ask to remove an item.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    press(Qt::Key_Delete);
    QCOMPARE(filter()->text(), QStringLiteral("a "));
    QVERIFY(m_dialogs->shown.isEmpty());
    QCOMPARE(testenv::itemNames(w()), itemNames);
    QVERIFY(runs().isEmpty());
}

void TestKeyboard::windowKeysReachCommands_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Says what the key should bring up: a kind and title for a box, "editor" and the name it
    // shows, or "menu" and one of its entries.
    QTest::addColumn<QString>("asked");
    const QStringList focuses{QStringLiteral("filter"), QStringLiteral("itemList"), QStringLiteral("presets"),
                              QStringLiteral("displayIconBtn")};
    for (const QString& focus : focuses) {
        // Adds a row named after the focus and the key, with the focus column already filled. It
        // returns the row, so that the caller can append the other columns.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(focus + QLatin1Char(' ') + QLatin1String(what))) << focus;
        };
        row("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringLiteral("question Overwrite?");
        row("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                            << QStringLiteral("getText Save Preset");
        // The editor for a new item opens with an empty name, so nothing follows the space. F2
        // opens it for the current item and shows Build.
        row("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << QStringLiteral("editor ");
        row("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << QStringLiteral("editor Build");
        row("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << QStringLiteral("menu Edit Item");
    }
}

void TestKeyboard::windowKeysReachCommands()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, asked);
    // An open preset: saving it asks whether to overwrite it.
    const QString presetPath = m_shown->presetFolder() + QStringLiteral("/keys.tvk");
    // Set directly, without writing or loading a file. The window then takes a preset to be open,
    // and the end of the test can show that no file appeared.
    w().preset = presetPath;
    // Makes Build current while the filter still has the focus, since in the preset box the same
    // key would select another preset.
    press(Qt::Key_Down);
    focusOn(widgetNamed(focus));

    QString editorName;
    bool editorSeen = false;
    // The editor is a real modal dialog that keeps press() from returning until it is closed. The
    // handler that reads and cancels it therefore has to be set before the key is sent, and only
    // for rows that expect the editor.
    if (asked.startsWith(QLatin1String("editor")))
        onModalDialog([&](QDialog* dialog) {
            editorSeen = true;
            editorName = childOf<QLineEdit>(dialog, "name")->text();
            clickButton(dialog, "cancelBtn");
        });
    press(key, Qt::KeyboardModifiers(modifiers));

    // When the editor appeared, no other box may have been asked for; in the other branch there
    // must be exactly one.
    if (editorSeen) {
        QCOMPARE(QStringLiteral("editor ") + editorName, asked);
        QVERIFY(m_dialogs->shown.isEmpty());
    } else {
        QCOMPARE(m_dialogs->shown.size(), 1);
        const RecordingDialogs::Shown& shown = m_dialogs->shown[0];
        // A menu is recognised by an entry and not by a title. Cutting the five characters of
        // "menu " leaves "Edit Item", an entry that belongs to the current item.
        if (shown.kind == QLatin1String("menu"))
            QVERIFY(shown.menuEntries.contains(asked.mid(5)));
        else
            QCOMPARE(shown.kind + QLatin1Char(' ') + shown.title, asked);
        QCOMPARE(shown.parent.data(), static_cast<QWidget*>(w().ui.data()));
    }
    // Nothing else happened: no run, no change, the file not written.
    QVERIFY(runs().isEmpty());
    QCOMPARE(testenv::itemNames(w()), itemNames);
    QVERIFY(!w().modified);
    QVERIFY(!QFile::exists(presetPath));
}

void TestKeyboard::findSelectsFilterText()
{
    type(QStringLiteral("bu"));
    // The key has to work from outside the filter, first from the list and then from the preset
    // box. The text is selected again each time, so it can be typed over.
    focusOn(list());
    press(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QCOMPARE(filter()->selectedText(), QStringLiteral("bu"));
    focusOn(w().widgets().presets);
    press(Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QCOMPARE(filter()->selectedText(), QStringLiteral("bu"));
    // Typing now replaces the filter.
    type(QStringLiteral("cl"));
    QCOMPARE(filter()->text(), QStringLiteral("cl"));
}

void TestKeyboard::deleteInListAsksAndRemoves()
{
    press(Qt::Key_Down);
    focusOn(list());
    // The question is asked while the key press is being handled, so the answer must be waiting in
    // the queue before that.
    m_dialogs->answers.enqueue(QMessageBox::Yes);
    press(Qt::Key_Delete);
    const auto questions = m_dialogs->ofKind(QStringLiteral("question"));
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].title, QStringLiteral("remove?"));
    QCOMPARE(questions[0].text, QStringLiteral("Remove Item \"Build\"?"));
    QCOMPARE(questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(questions[0].parent.data(), static_cast<QWidget*>(w().ui.data()));
    QCOMPARE(testenv::itemNames(w()),
             (QStringList{QStringLiteral("Alpha"), QStringLiteral("rebuild"), QStringLiteral("Clean")}));
    QVERIFY(w().modified);
    // The next item is current, so Delete can go on.
    QCOMPARE(currentName(), QStringLiteral("rebuild"));
    QCOMPARE(framedName(), QStringLiteral("rebuild"));
}

void TestKeyboard::deleteAnsweredNoKeepsItem()
{
    focusOn(list());
    // The number pad's Delete arrives with the keypad modifier and has to count as the same key.
    // No answer is queued here, so the test depends on the one that RecordingDialogs gives by
    // default.
    press(Qt::Key_Delete, Qt::KeypadModifier);
    QCOMPARE(m_dialogs->ofKind(QStringLiteral("question")).size(), 1);
    QCOMPARE(m_dialogs->shown[0].text, QStringLiteral("Remove Item \"Alpha\"?"));
    QCOMPARE(testenv::itemNames(w()), itemNames);
    QVERIFY(!w().modified);
}

void TestKeyboard::menuKeysOpenMenuAtCurrentItem_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Both keys are tried from both places, which gives four rows. In the filter they must reach
    // the item menu and not the text field's own.
    for (const QString& focus : {QStringLiteral("filter"), QStringLiteral("itemList")}) {
        QTest::newRow(qPrintable(focus + QStringLiteral(" Shift+F10")))
            << focus << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow(qPrintable(focus + QStringLiteral(" menu key")))
            << focus << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
}

void TestKeyboard::menuKeysOpenMenuAtCurrentItem()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Selects the last item, so that a menu placed at or acting on the first row would be noticed.
    press(Qt::Key_End);
    focusOn(widgetNamed(focus));
    // Both replies are queued before the key: first the menu entry to choose, then the No to the
    // question it raises. Because of the No, Clean is still there when its position is read below.
    m_dialogs->menuChoices.enqueue(QStringLiteral("Remove Item"));
    m_dialogs->answers.enqueue(QMessageBox::No);
    press(key, Qt::KeyboardModifiers(modifiers));

    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    // The complete menu in its order, with "-" for a separator. menuEntriesShowTheirKeys() lists
    // the shortcuts by the same positions, so a new entry has to be added in both places.
    QCOMPARE(menus[0].menuEntries,
             (QStringList{QStringLiteral("Add Item"), QStringLiteral("Remove Item"), QStringLiteral("Edit Item"),
                          QStringLiteral("-"), QStringLiteral("Close Preset"), QStringLiteral("Remove Preset"),
                          QStringLiteral("Save Preset"), QStringLiteral("Save Preset As"),
                          QStringLiteral("Reload Preset"), QStringLiteral("New Preset..."), QStringLiteral("-"),
                          QStringLiteral("Recent runs")}));
    const QModelIndex current = list()->currentIndex();
    // visualRect() is relative to the viewport while the menu's position is on the screen, so the
    // corner is mapped before the two are compared.
    const QRect itemOnScreen(list()->viewport()->mapToGlobal(list()->visualRect(current).topLeft()),
                             list()->visualRect(current).size());
    QVERIFY2(itemOnScreen.contains(menus[0].globalPos), "the menu opens at the current item");
    // Its entries act on the current item.
    const auto questions = m_dialogs->ofKind(QStringLiteral("question"));
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Remove Item \"Clean\"?"));
}

void TestKeyboard::menuKeyWithoutCurrentItemOffersEmptySpaceEntries()
{
    // Leaves no item shown and so none current, which is what the key meets in an empty list as
    // well.
    type(QStringLiteral("nothing matches"));
    press(Qt::Key_F10, Qt::ShiftModifier);
    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    // Entries that act on an item are left out, while those for the list as a whole remain.
    QVERIFY(!menus[0].menuEntries.contains(QStringLiteral("Remove Item")));
    QVERIFY(menus[0].menuEntries.contains(QStringLiteral("Add Item")));
    // Without an item to open at, the menu goes to the top left corner of the list's visible area.
    QCOMPARE(menus[0].globalPos, list()->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The context-menu event that a platform makes of its menu key: the item
// menu, in the filter field too (not the field's text menu).
void TestKeyboard::platformMenuEventOpensItemMenu_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("filter") << QStringLiteral("filter");
    QTest::newRow("list") << QStringLiteral("itemList");
}

void TestKeyboard::platformMenuEventOpensItemMenu()
{
    QFETCH(QString, focus);
    press(Qt::Key_Down);
    focusOn(widgetNamed(focus));
    // The keyboard reason tells this event from a right click. The position (1, 1) is arbitrary;
    // in the filter it is not even a point of the list, so it cannot be what selects the item.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), widgetNamed(focus)->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(widgetNamed(focus), &event);
    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    QVERIFY(menus[0].menuEntries.contains(QStringLiteral("Edit Item")));
    // The recorded menu is never really shown. A popup that is open here would be the text field's
    // own menu.
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestKeyboard::menuEntriesShowTheirKeys()
{
    // Opens the menu the way a right click on Build does, at the position of its row.
    w().itemContextMenu(positionOf(w(), QStringLiteral("Build")));
    const auto menus = m_dialogs->ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    // Native text follows the platform's spelling of the keys, so the expected strings are made
    // the same way instead of being written out.
    const auto shown = [](const QKeySequence& key) { return key.toString(QKeySequence::NativeText); };
    // One string per menu entry, in menu order: empty where an entry has no key, and "-" at the
    // separators.
    QCOMPARE(menus[0].menuShortcuts,
             (QStringList{shown(Qt::CTRL | Qt::Key_N), shown(Qt::Key_Delete), shown(Qt::Key_F2), QStringLiteral("-"),
                          QString(), QString(), shown(Qt::CTRL | Qt::Key_S),
                          shown(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QString(), QString(), QStringLiteral("-"), QString()}));
}

void TestKeyboard::typingInListGoesToFilter()
{
    type(QStringLiteral("b"));
    focusOn(list());
    // Both characters are sent to the list, even though the focus moves to the filter with the
    // first. The list therefore has to pass on the second as well.
    type(QStringLiteral("uI"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter()));
    QCOMPARE(filter()->text(), QStringLiteral("buI"));
    QCOMPARE(currentName(), QStringLiteral("Build"));
    QVERIFY(runs().isEmpty());
}

void TestKeyboard::tabOrderFollowsWindow()
{
    const QStringList order{QStringLiteral("presets"),        QStringLiteral("filter"),
                            QStringLiteral("matchModeBtn"),   QStringLiteral("displayIconBtn"),
                            QStringLiteral("displayListBtn"), QStringLiteral("itemList")};
    const auto visit = [&order](int key, Qt::KeyboardModifiers modifiers) {
        QStringList seen;
        // Runs once more than there are stops and notes the name before each key. The seventh name
        // must be the first again, which shows that the order is a closed circle.
        for (int i = 0; i <= order.size(); ++i) {
            seen.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        }
        return seen;
    };
    // The round is made in both display modes, so a switch of the view must not add, drop or move
    // a stop.
    for (QAbstractButton* mode : {w().widgets().displayListBtn, w().widgets().displayIconBtn}) {
        mode->click();
        focusOn(w().widgets().presets);
        QCOMPARE(visit(Qt::Key_Tab, Qt::NoModifier), order + QStringList{order.first()});
        focusOn(list());
        // The list is the last stop, so going back from it must give the same names in reverse.
        QStringList backwards(order.rbegin(), order.rend());
        // Qt reports Shift+Tab as a key of its own, Backtab, with the Shift modifier still set.
        QCOMPARE(visit(Qt::Key_Backtab, Qt::ShiftModifier), backwards + QStringList{backwards.first()});
    }
    // The display buttons switch the mode from the keyboard.
    focusOn(w().widgets().displayListBtn);
    // The loop above ends in icon mode, so list mode afterwards is the work of this key press.
    press(Qt::Key_Space);
    QCOMPARE(list()->viewMode(), QListView::ListMode);
}

// The item that Enter would run is the framed one, whether a key, a click,
// the filter text or Add Item made it current.
void TestKeyboard::frameFollowsCurrentItemWhateverMadeIt()
{
    press(Qt::Key_Down);
    QCOMPARE(framedName(), QStringLiteral("Build"));
    // A click runs the item, which stays current and framed.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, positionOf(w(), QStringLiteral("rebuild")));
    // One click is one run: the click starts the item and also makes it current.
    QCOMPARE(runs(), QStringList{QStringLiteral("rebuild")});
    QCOMPARE(currentName(), QStringLiteral("rebuild"));
    QCOMPARE(framedName(), QStringLiteral("rebuild"));
    // Enter runs exactly what the frame shows.
    press(Qt::Key_Return);
    QCOMPARE(runs(), (QStringList{QStringLiteral("rebuild"), QStringLiteral("rebuild")}));
    focusOn(list());
    // Down now goes on from the clicked row, so mouse and keyboard share one current item.
    press(Qt::Key_Down);
    QCOMPARE(framedName(), QStringLiteral("Clean"));
    // A new item is current at once, not the one clicked last.
    onModalDialog([](QDialog* dialog) {
        // Fills in the form like a user would. The handler is set before the menu is opened,
        // because itemContextMenu() returns only after the dialog has been closed.
        childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("Added"));
        auto* language = childOf<QComboBox>(dialog, "language");
        // findText() gives -1 for a missing entry, which would leave the box without a language.
        language->setCurrentIndex(language->findText(QStringLiteral("python")));
        childOf<QAbstractButton>(dialog, "codeCheck")->click();
        childOf<QPlainTextEdit>(dialog, "code")->setPlainText(QStringLiteral("pass"));
        clickButton(dialog, "okBtn");
    });
    m_dialogs->menuChoices.enqueue(QStringLiteral("Add Item"));
    // The menu is opened on Alpha, so Added can become current only because it is new, and not
    // because it was under the pointer.
    w().itemContextMenu(positionOf(w(), QStringLiteral("Alpha")));
    QCOMPARE(testenv::itemNames(w()).last(), QStringLiteral("Added"));
    QCOMPARE(currentName(), QStringLiteral("Added"));
    QCOMPARE(framedName(), QStringLiteral("Added"));
}

void TestKeyboard::frameStaysWhenFocusLeavesList()
{
    press(Qt::Key_Down);
    QCOMPARE(framedName(), QStringLiteral("Build"));
    // Goes one stop back from the filter to the preset box and then forward again, so the frame is
    // checked while neither the filter nor the list has the focus.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w().widgets().presets));
    QCOMPARE(framedName(), QStringLiteral("Build"));
    press(Qt::Key_Tab);
    QCOMPARE(framedName(), QStringLiteral("Build"));
    focusOn(list());
    QCOMPARE(framedName(), QStringLiteral("Build"));
}

// The frame is drawn on the real window around the current row only, and
// goes away with the keyboard focus.
void TestKeyboard::frameIsPaintedAroundCurrentRow()
{
    // The delegate's frame colour, repeated here; it has to change together with the one in the
    // delegate.
    const QColor frameColor(40, 80, 190);
    const auto leftEdgeColor = [this](const QString& name) {
        // itemNamed() gives an item of the source model, while the list shows the proxy, so the
        // index is mapped before its row is looked up.
        const QRect row = list()->visualRect(w().itemsProxyModel->mapFromSource(itemNamed(w(), name)->index()));
        // Grabbing paints the viewport afresh, so the picture shows the state at this moment and
        // needs no wait for a repaint.
        const QImage image = list()->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Reads a point on the row's left edge, a third of the way down and so away from the
        // corners. The ratio turns the logical point into a pixel of the grabbed picture.
        return image.pixelColor(QPointF(row.left(), row.top() + row.height() / 3).toPoint() * ratio);
    };
    // Taken while Alpha is current, this is how the edge of Build looks without a frame. The check
    // below it makes sure that the two colours can be told apart.
    const QColor untouched = leftEdgeColor(QStringLiteral("Build"));
    QVERIFY(untouched != frameColor);
    press(Qt::Key_Down);
    QCOMPARE(leftEdgeColor(QStringLiteral("Build")), frameColor);
    QVERIFY(leftEdgeColor(QStringLiteral("Alpha")) != frameColor);
    // A click moves it to the clicked row.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, positionOf(w(), QStringLiteral("Clean")));
    // The edge has to return to exactly its earlier colour, so nothing of the old frame is left
    // behind.
    QCOMPARE(leftEdgeColor(QStringLiteral("Build")), untouched);
    QCOMPARE(leftEdgeColor(QStringLiteral("Clean")), frameColor);
    // The frame stays painted around Clean after the focus has moved to the preset box.
    focusOn(w().widgets().presets);
    QCOMPARE(leftEdgeColor(QStringLiteral("Clean")), frameColor);
}

void TestKeyboard::itemsTellAssistiveTechnology()
{
    // Filters the list first, so the test also shows that items hidden by the filter are not
    // announced.
    type(QStringLiteral("u"));
    QAccessibleInterface* listInterface = QAccessible::queryAccessibleInterface(list());
    QVERIFY(listInterface);
    QStringList names, descriptions;
    for (int i = 0; i < listInterface->childCount(); ++i) {
        // The children are read in the order of the list, so the two results can be compared with
        // the rows shown.
        names.append(listInterface->child(i)->text(QAccessible::Name));
        descriptions.append(listInterface->child(i)->text(QAccessible::Description));
    }
    QCOMPARE(names, (QStringList{QStringLiteral("Build"), QStringLiteral("rebuild")}));
    // These are the description texts that addItem() gave the items, with "about " before the
    // name.
    QCOMPARE(descriptions, (QStringList{QStringLiteral("about Build"), QStringLiteral("about rebuild")}));
    QCOMPARE(listInterface->text(QAccessible::Name), QStringLiteral("Items"));
    QCOMPARE(QAccessible::queryAccessibleInterface(filter())->text(QAccessible::Name), QStringLiteral("Filter"));
    // The button is announced by a name of its own, which a user who cannot see its picture
    // depends on.
    QCOMPARE(QAccessible::queryAccessibleInterface(w().widgets().displayIconBtn)->text(QAccessible::Name),
             QStringLiteral("Icons"));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
