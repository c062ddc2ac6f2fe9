// Two windows, or a window and the test, on one preset folder: presets
// added, renamed and removed behind a window's back, the open preset changed
// on disk, and saves over a file someone else changed or removed.

#include "DroppableListView.h"
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "items/ItemFilterProxy.h"
#include "mainwindow/tarvisk.h"
#include "notices/NoticeBoard.h"
#include "presets/PresetFile.h"
#include "presets/SaveQuestions.h"
#include "roles.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

QList<tvk::ItemRecord> records(const QStringList& names)
{
    QList<tvk::ItemRecord> list;
    for (const QString& name : names)
        list.append(testenv::record(name));
    return list;
}

// Uses the program's own serializer, so a file saved by the window can be compared byte for byte
// with the bytes made here from the expected item names.
QByteArray presetBytes(const QStringList& names)
{
    return tvk::presetfile::serialize(records(names));
}

// Writes as another machine would, with a time of its own: file times on a
// share need not move forward between two quick writes.
void writeElsewhere(const QString& path, const QByteArray& bytes, int minutesAgo = 5)
{
    // The time is set after the content, because writing would move it again. ReadWrite opens the
    // file without emptying it. With the default of 5 the file is dated 300 seconds back; tests
    // that write a file more than once give each version its own number of minutes. A failing
    // QVERIFY marks the test as failed but returns from this helper alone.
    testenv::writeFile(path, bytes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                             QFileDevice::FileModificationTime));
}

// The texts are in selector order and include the empty entry at the top, which is why the
// expected lists start with QString().
QStringList entries(const tvk::tarvisk& w)
{
    QStringList texts;
    for (int i = 0; i < w.widgets().presets->count(); ++i)
        texts.append(w.widgets().presets->itemText(i));
    return texts;
}

// The window looks at the folder as it does before its selector opens.
void lookBeforeSelecting(const tvk::tarvisk& w)
{
    // Shift alone selects nothing in a combo box, so the current entry can change just through the
    // look itself. keyClick delivers the key before it returns, and the callers therefore check
    // the result at once without waiting.
    QTest::keyClick(w.widgets().presets, Qt::Key_Shift);
}

// The selection model works on the proxy's rows, so this is the current item among the shown ones.
// With no current item the result is a null string.
QString currentName(const tvk::tarvisk& w)
{
    const QModelIndex current = w.itemsSelectionModel->currentIndex();
    return current.isValid() ? current.data(tvk::roles::name_role).toString() : QString();
}

// Searches the filtered rows and takes the first match, so an item hidden by the filter cannot be
// made current. ClearAndSelect also selects the item, as a click would. If the loop finds none,
// QFAIL records the failure, though the calling test goes on.
void makeCurrent(tvk::tarvisk& w, const QString& name)
{
    for (int row = 0; row < w.itemsProxyModel->rowCount(); ++row) {
        const QModelIndex index = w.itemsProxyModel->index(row, 0);
        if (index.data(tvk::roles::name_role).toString() == name) {
            w.itemsSelectionModel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no visible item %1").arg(name)));
}

QStringList noticeTexts(const tvk::tarvisk& w)
{
    QStringList texts;
    for (const tvk::PostedNotice& posted : w.notices().current())
        texts.append(posted.notice.text);
    return texts;
}

// A widget of the window that assistive technology reads as `name`.
bool shownToAssistiveTechnology(const tvk::tarvisk& w, const QString& name)
{
    const QList<QWidget*> widgets = w.ui->findChildren<QWidget*>();
    return std::any_of(widgets.begin(), widgets.end(),
                       [&](const QWidget* widget) { return widget->isVisible() && widget->accessibleName() == name; });
}

} // namespace

// Each test gets a window and a preset folder of its own from init. The tests change files behind
// the window's back, let it look with lookBeforeSelecting, and then compare items, selector,
// notices and recorded dialogs. Answers are queued before the call that asks, since the recorded
// dialogs take them while that call runs.
class TestSharedPresets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void presetsAppearAndGoWithoutOpeningOrClosing_data();
    void presetsAppearAndGoWithoutOpeningOrClosing();
    void windowActivationLooksToo();
    void openPresetRemovedElsewhereKeepsItsEntryUntilClosed();
    void openPresetChangedIsReadAgainKeepingFilterAndCurrentItem();
    void openPresetTouchedWithTheSameBytesIsNotReadAgain();
    void openPresetChangedWithUnsavedChangesKeepsThem();
    void noticeGoesWhenTheFileIsBack();
    void halfWrittenPresetLeavesTheItems();
    void reloadPresetAsksWhenItDropsChanges_data();
    void reloadPresetAsksWhenItDropsChanges();
    void reloadPresetFromTheMenu();
    void reloadOfAMissingFileSaysSo();
    void saveOverChangedFileAsks_data();
    void saveOverChangedFileAsks();
    void saveOverRemovedFileAsks_data();
    void saveOverRemovedFileAsks();
    void saveOfUnchangedFileAsksOnlyOverwrite();
    void saveAsOntoOpenPresetChangedElsewhereAsks();
    void changeWhileOverwriteQuestionIsOpenIsAskedAbout();
    void closeKeepingTheirVersionOffersAnotherName();
    void twoWindowsFollowEachOtherThroughTheWatcher();

private:
    // The path of a preset in the window's folder, joined with '/'. Tests compare it with the
    // window's open preset as text, so both have to be written the same way. It needs m_shown, so
    // it works between init and cleanup.
    QString file(const QString& name) const { return m_shown->presetFolder() + QLatin1Char('/') + name + ".tvk"; }
    void addItem(const QString& name);
    void openPreset(const QString& name, const QStringList& items);

    // Owns the window and its folder; w below only points into it and is valid from init to
    // cleanup.
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* w = nullptr;
};

// Qt Test calls init and cleanup around each row of a data-driven test too, so no row sees files
// or unsaved items of another.
void TestSharedPresets::init()
{
    m_shown = testenv::showWindow();
    w = m_shown->window.get();
}

void TestSharedPresets::cleanup()
{
    // The plain pointer is cleared before the window it points to is destroyed.
    w = nullptr;
    m_shown.reset();
}

// Adds the item straight to the model, past the window's own commands, so the unsaved state has to
// be set by hand. Without that the window would treat its items as equal to the file and read a
// changed file over them.
void TestSharedPresets::addItem(const QString& name)
{
    const tvk::ItemRecord r = testenv::record(name);
    w->itemsModel->appendRow(
        w->createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    w->setModified(true);
}

// A preset of the given items, written by the test and opened in the window.
void TestSharedPresets::openPreset(const QString& name, const QStringList& items)
{
    // Dated 10 minutes back, so that a later writeElsewhere with its default of 5 gives the file
    // another time.
    writeElsewhere(file(name), presetBytes(items), 10);
    // The file was made behind the window's back, so the list is built anew first. Otherwise
    // findText would return -1 and the next line would select nothing. Selecting the entry is what
    // opens the preset, and the comparison after it shows that it was read.
    w->buildPresetList();
    w->widgets().presets->setCurrentIndex(w->widgets().presets->findText(name));
    QCOMPARE(testenv::itemNames(*w), items);
}

void TestSharedPresets::presetsAppearAndGoWithoutOpeningOrClosing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QStringList>("expected");
    const QStringList before{QString(), "beta", "sample"};
    // Four changes, each with and without unsaved items, make eight rows. The expected entries do
    // not depend on the unsaved state; the window must follow the folder in both cases.
    for (bool unsaved : {false, true}) {
        const char* suffix = unsaved ? ", unsaved changes" : "";
        QTest::addRow("added%s", suffix) << "add" << unsaved << QStringList{QString(), "Alpha", "beta", "sample"};
        // "beta" stood before "sample"; renamed to "zeta" it goes after it, so the new entry is
        // sorted in and does not take the old one's place.
        QTest::addRow("renamed%s", suffix) << "rename" << unsaved << QStringList{QString(), "sample", "zeta"};
        QTest::addRow("removed%s", suffix) << "remove" << unsaved << QStringList{QString(), "sample"};
        // A file without the preset ending is no preset, so the entries stay as they were.
        QTest::addRow("other file%s", suffix) << "other" << unsaved << before;
    }
}

void TestSharedPresets::presetsAppearAndGoWithoutOpeningOrClosing()
{
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    QFETCH(QStringList, expected);
    // "beta" has to be there before the change, since two of the rows rename or remove it.
    // "sample" is the open preset and none of the rows touches its file.
    writeElsewhere(file("beta"), presetBytes({"b1"}));
    w->buildPresetList();
    w->widgets().presets->setCurrentIndex(w->widgets().presets->findText("sample"));
    if (unsaved)
        addItem("unsaved");
    // Taken after the unsaved item was added, so the comparison at the end would also notice if
    // that item were lost. The spy comes after the selection above for the same reason: from here
    // on no change of entry is expected.
    const QStringList items = testenv::itemNames(*w);
    QSignalSpy selections(w->widgets().presets, &QComboBox::currentIndexChanged);

    if (change == "add")
        writeElsewhere(file("Alpha"), presetBytes({"a1"}));
    else if (change == "rename")
        QVERIFY(QFile::rename(file("beta"), file("zeta")));
    else if (change == "remove")
        QVERIFY(QFile::remove(file("beta")));
    else
        writeElsewhere(m_shown->presetFolder() + "/notes.txt", "not a preset");
    RecordingDialogs dialogs;
    lookBeforeSelecting(*w);

    QCOMPARE(entries(*w), expected);
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
    // The entries were replaced around the current one, yet no index change may be signalled: the
    // window opens presets on that signal, and would read "sample" again over unsaved items.
    QCOMPARE(selections.count(), 0);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(testenv::itemNames(*w), items);
    QCOMPARE(w->preset, std::optional<QString>(file("sample")));
    QCOMPARE(w->modified, unsaved);
}

void TestSharedPresets::windowActivationLooksToo()
{
    writeElsewhere(file("added"), presetBytes({}));
    // No events were processed since the file was written, so the window cannot have noticed it
    // yet. This makes sure that the entry seen below comes from a later look.
    QVERIFY(!entries(*w).contains("added"));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w->ui, &activate);
    // Tries again for up to 2 seconds while events are processed, so the look may also come after
    // sendEvent has returned.
    QTRY_COMPARE_WITH_TIMEOUT(entries(*w), (QStringList{QString(), "added", "sample"}), 2000);
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
}

void TestSharedPresets::openPresetRemovedElsewhereKeepsItsEntryUntilClosed()
{
    openPreset("mine", {"m1", "m2"});
    QVERIFY(QFile::remove(file("mine")));
    RecordingDialogs dialogs;
    lookBeforeSelecting(*w);
    // The file is gone but "mine" is open, so its entry and items stay: the window holds what may
    // be the last copy. The user learns of it by a notice and not by a dialog.
    QCOMPARE(entries(*w), (QStringList{QString(), "mine", "sample"}));
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("mine"));
    QCOMPARE(testenv::itemNames(*w), (QStringList{"m1", "m2"}));
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(noticeTexts(*w), QStringList{"Preset \"mine\" was removed on disk."});

    // Nothing is unsaved, so closing asks nothing, and the notice about the closed preset goes
    // with it. The entry has lost its reason to stay and is gone after the next look.
    w->actionClose();
    QVERIFY(noticeTexts(*w).isEmpty());
    lookBeforeSelecting(*w);
    QCOMPARE(entries(*w), (QStringList{QString(), "sample"}));
    QCOMPARE(w->widgets().presets->currentIndex(), 0);
}

void TestSharedPresets::openPresetChangedIsReadAgainKeepingFilterAndCurrentItem()
{
    openPreset("tools", {"alpha", "beta", "gamma"});
    // "alpha", "beta" and "gamma" end in "a", and so do the four names of the next version. The
    // four rows counted below therefore fit a filter that is still in force.
    w->widgets().filter->setText("a$");
    // "gamma" is in row 2 now and in row 1 of the new version, where "beta" stood before. The
    // current item can only be right afterwards if it is found again by name and not by row.
    makeCurrent(*w, "gamma");
    const QByteArray theirs = presetBytes({"delta", "gamma", "omega", "beta"});
    writeElsewhere(file("tools"), theirs);
    RecordingDialogs dialogs;
    lookBeforeSelecting(*w);

    QCOMPARE(testenv::itemNames(*w), (QStringList{"delta", "gamma", "omega", "beta"}));
    QCOMPARE(w->widgets().filter->text(), QStringLiteral("a$"));
    QCOMPARE(w->itemsProxyModel->rowCount(), 4);
    QCOMPARE(currentName(*w), QStringLiteral("gamma"));
    QVERIFY(w->itemsSelectionModel->isSelected(w->itemsSelectionModel->currentIndex()));
    QCOMPARE(w->preset, std::optional<QString>(file("tools")));
    QVERIFY(!w->modified);
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("tools"));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(noticeTexts(*w).isEmpty());
    // Reading again must not write: the other side's bytes are still there unchanged.
    QCOMPARE(testenv::readFile(file("tools")), theirs);

    // Their current item gone: the first shown is current, as in a list
    // just opened, and framed.
    writeElsewhere(file("tools"), presetBytes({"delta", "epsilon"}), 3);
    lookBeforeSelecting(*w);
    QCOMPARE(testenv::itemNames(*w), (QStringList{"delta", "epsilon"}));
    QCOMPARE(currentName(*w), QStringLiteral("delta"));
}

void TestSharedPresets::openPresetTouchedWithTheSameBytesIsNotReadAgain()
{
    openPreset("tools", {"alpha", "beta"});
    // Reading a preset builds new items, so the same pointer in row 0 after the look shows that
    // the list was left alone. Comparing the names would not show it, as they are equal either
    // way.
    const QStandardItem* first = w->itemsModel->item(0);
    // The time moves from 10 to 2 minutes ago while the bytes stay the same. A new time alone may
    // lead to a check, but the content decides.
    writeElsewhere(file("tools"), presetBytes({"alpha", "beta"}), 2);
    lookBeforeSelecting(*w);
    QCOMPARE(w->itemsModel->item(0), first);
    QVERIFY(!w->modified);
}

void TestSharedPresets::openPresetChangedWithUnsavedChangesKeepsThem()
{
    openPreset("tools", {"alpha"});
    addItem("mine");
    const QByteArray theirs = presetBytes({"theirs"});
    writeElsewhere(file("tools"), theirs);
    RecordingDialogs dialogs;
    lookBeforeSelecting(*w);
    // With unsaved items the new version is not read, and their file is not written either. Both
    // versions remain until the user picks one.
    QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "mine"}));
    QVERIFY(w->modified);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(testenv::readFile(file("tools")), theirs);

    const QList<tvk::PostedNotice> notices = w->notices().current();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices[0].notice.text, QStringLiteral("Preset \"tools\" changed on disk."));
    QCOMPARE(notices[0].notice.timeoutMs, 0);
    QVERIFY(shownToAssistiveTechnology(*w, notices[0].notice.text));
    QCOMPARE(notices[0].notice.actions.size(), 1);
    QCOMPARE(notices[0].notice.actions[0].text, QStringLiteral("Reload Preset"));
    // Told once, not at every look.
    lookBeforeSelecting(*w);
    QCOMPARE(w->notices().current().size(), 1);
    // The same id shows that the first notice is still standing, not one that was taken down and
    // posted again, which would be announced to the user at every look.
    QCOMPARE(w->notices().current()[0].id, notices[0].id);

    // The notice's button: asks, since it drops the changes here.
    dialogs.answers.enqueue(QMessageBox::Yes);
    // 0 is the index of the notice's single action, "Reload Preset". The answer was queued just
    // before because trigger does not return until the question is answered. After Yes the items
    // match the file, so the unsaved state and the notice both go.
    QVERIFY(w->notices().trigger(notices[0].id, 0));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Reload Preset"));
    QCOMPARE(testenv::itemNames(*w), QStringList{"theirs"});
    QVERIFY(!w->modified);
    QVERIFY(noticeTexts(*w).isEmpty());
    QCOMPARE(testenv::readFile(file("tools")), theirs);
}

void TestSharedPresets::noticeGoesWhenTheFileIsBack()
{
    openPreset("tools", {"alpha"});
    // The exact bytes the window read when it opened the preset. Writing them back below makes the
    // file equal to the window's known version again, although its time is a third one.
    const QByteArray ours = testenv::readFile(file("tools"));
    addItem("mine");
    writeElsewhere(file("tools"), presetBytes({"theirs"}));
    lookBeforeSelecting(*w);
    QCOMPARE(noticeTexts(*w).size(), 1);
    writeElsewhere(file("tools"), ours, 1);
    lookBeforeSelecting(*w);
    QVERIFY(noticeTexts(*w).isEmpty());
    // The notice goes but the unsaved item stays: the file being back is no reason to read it
    // again.
    QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "mine"}));

    // Removed and then back: the same.
    QVERIFY(QFile::remove(file("tools")));
    lookBeforeSelecting(*w);
    QCOMPARE(noticeTexts(*w), QStringList{"Preset \"tools\" was removed on disk."});
    writeElsewhere(file("tools"), ours, 2);
    lookBeforeSelecting(*w);
    QVERIFY(noticeTexts(*w).isEmpty());
}

void TestSharedPresets::halfWrittenPresetLeavesTheItems()
{
    openPreset("tools", {"alpha", "beta"});
    const QByteArray whole = presetBytes({"alpha", "beta", "gamma"});
    // Half of the bytes is no complete preset, as when a look falls into the middle of a slow
    // write. The window must keep its items and its open preset instead of showing an empty or
    // shortened list.
    writeElsewhere(file("tools"), whole.left(whole.size() / 2));
    lookBeforeSelecting(*w);
    QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "beta"}));
    QCOMPARE(w->preset, std::optional<QString>(file("tools")));
    // The rest of the write arrives: read then.
    writeElsewhere(file("tools"), whole, 4);
    // The failed read must not count as the version the window knows, or the complete file would
    // be passed over here.
    lookBeforeSelecting(*w);
    QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "beta", "gamma"}));
}

void TestSharedPresets::reloadPresetAsksWhenItDropsChanges_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // No question is expected in this row. The queued No is there in case one comes up: the items
    // would then stay "alpha" and the checks would fail.
    QTest::newRow("nothing unsaved") << false << QMessageBox::No;
    QTest::newRow("unsaved, Yes") << true << QMessageBox::Yes;
    QTest::newRow("unsaved, No") << true << QMessageBox::No;
}

void TestSharedPresets::reloadPresetAsksWhenItDropsChanges()
{
    QFETCH(bool, unsaved);
    QFETCH(QMessageBox::StandardButton, answer);
    openPreset("tools", {"alpha"});
    if (unsaved)
        addItem("mine");
    // Written without a look in between: the command reads what is there.
    testenv::writeFile(file("tools"), presetBytes({"theirs"}));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(answer);
    w->reloadPreset();
    // The question is asked just when there is something to lose. Its wording, buttons and parent
    // are checked only in the rows where it appears.
    QCOMPARE(dialogs.shown.size(), unsaved ? 1 : 0);
    if (unsaved) {
        QCOMPARE(dialogs.shown[0].title, QStringLiteral("Reload Preset"));
        QCOMPARE(dialogs.shown[0].text,
                 QStringLiteral("Read preset \"tools\" again from disk? This window's unsaved changes are lost."));
        QCOMPARE(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(dialogs.shown[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    }
    // True for "nothing unsaved" and for Yes, false for No alone. After a read the window is
    // unmodified and its title has no star; after No it keeps "alpha" and "mine", stays modified
    // and keeps the star.
    const bool read = !unsaved || answer == QMessageBox::Yes;
    const QStringList expected = read ? QStringList{"theirs"} : QStringList{"alpha", "mine"};
    QCOMPARE(testenv::itemNames(*w), expected);
    QCOMPARE(w->modified, !read);
    QCOMPARE(w->ui->windowTitle(), read ? QStringLiteral("tarvisk") : QStringLiteral("tarvisk *"));
}

void TestSharedPresets::reloadPresetFromTheMenu()
{
    openPreset("tools", {"alpha"});
    testenv::writeFile(file("tools"), presetBytes({"theirs"}));
    RecordingDialogs dialogs;
    // The choice is queued first because the menu runs to its end inside itemContextMenu. Nothing
    // is unsaved here, so the reload goes through without a question.
    dialogs.menuChoices.enqueue("Reload Preset");
    w->itemContextMenu(QPoint(2, 2));
    QCOMPARE(testenv::itemNames(*w), QStringList{"theirs"});

    // With no preset open the entry is there but does nothing.
    w->actionClose();
    dialogs.menuChoices.enqueue("Reload Preset");
    w->itemContextMenu(QPoint(2, 2));
    // The entry is offered even when no preset is open, so choosing it has to be harmless: no
    // items appear and no preset becomes open.
    QVERIFY(dialogs.shown.last().menuEntries.contains("Reload Preset"));
    QCOMPARE(w->itemsModel->rowCount(), 0);
    QVERIFY(!w->preset);
}

void TestSharedPresets::reloadOfAMissingFileSaysSo()
{
    openPreset("tools", {"alpha"});
    QVERIFY(QFile::remove(file("tools")));
    // The command does both: it posts the notice for the user and lets the exception out to its
    // caller. The items and the open preset are left as they were, so the user can still save
    // them.
    QVERIFY_THROWS_EXCEPTION(tvk::PresetFileError, w->reloadPreset());
    QCOMPARE(noticeTexts(*w), QStringList{"Cannot read preset \"tools\" again."});
    QCOMPARE(w->notices().current()[0].notice.kind, tvk::NoticeKind::Failure);
    QCOMPARE(testenv::itemNames(*w), QStringList{"alpha"});
    QCOMPARE(w->preset, std::optional<QString>(file("tools")));
}

void TestSharedPresets::saveOverChangedFileAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: overwrite theirs") << QMessageBox::Yes;
    QTest::newRow("No: keep theirs") << QMessageBox::No;
}

void TestSharedPresets::saveOverChangedFileAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    openPreset("tools", {"alpha"});
    addItem("mine");
    const QByteArray theirs = presetBytes({"alpha", "theirs"});
    writeElsewhere(file("tools"), theirs);
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(answer);
    const tvk::PresetResult result = w->actionSave();

    // One question, not two: the one about the changed file takes the place of "Overwrite?".
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Preset Changed on Disk"));
    QCOMPARE(dialogs.shown[0].text, tvk::SaveQuestions::changedText("tools"));
    // The line above compares the text with the function that makes it, which would pass for any
    // wording. This one fixes the beginning to a literal.
    QVERIFY(dialogs.shown[0].text.startsWith("Preset \"tools\" has changed on disk"));
    QCOMPARE(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(dialogs.shown[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("tools"));
    if (answer == QMessageBox::Yes) {
        QVERIFY(result.first);
        // Yes replaces the file with this window's items. Nothing is merged, so "theirs" is gone.
        // No makes the save report false in result.first and leaves both the file and the unsaved
        // items as they were.
        QCOMPARE(testenv::readFile(file("tools")), presetBytes({"alpha", "mine"}));
        QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "mine"}));
        QVERIFY(!w->modified);
    } else {
        QVERIFY(!result.first);
        QCOMPARE(testenv::readFile(file("tools")), theirs);
        QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "mine"}));
        QVERIFY(w->modified);
    }
}

void TestSharedPresets::saveOverRemovedFileAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: create again") << QMessageBox::Yes;
    QTest::newRow("No: leave removed") << QMessageBox::No;
}

void TestSharedPresets::saveOverRemovedFileAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    openPreset("tools", {"alpha"});
    addItem("mine");
    // No look happens between the removal and the save, so the save itself has to find out that
    // the file is missing.
    QVERIFY(QFile::remove(file("tools")));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(answer);
    w->actionSave();

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Preset Removed on Disk"));
    QCOMPARE(dialogs.shown[0].text, tvk::SaveQuestions::removedText("tools"));
    QCOMPARE(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(dialogs.shown[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    if (answer == QMessageBox::Yes) {
        QCOMPARE(testenv::readFile(file("tools")), presetBytes({"alpha", "mine"}));
        // The created file is listed in sorted order after "sample" and stays the current entry.
        // With No, nothing is created and the window keeps its items as unsaved.
        QCOMPARE(entries(*w), (QStringList{QString(), "sample", "tools"}));
        QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("tools"));
        QVERIFY(!w->modified);
    } else {
        QVERIFY(!QFileInfo::exists(file("tools")));
        QCOMPARE(testenv::itemNames(*w), (QStringList{"alpha", "mine"}));
        QVERIFY(w->modified);
    }
}

void TestSharedPresets::saveOfUnchangedFileAsksOnlyOverwrite()
{
    openPreset("tools", {"alpha"});
    addItem("mine");
    // Touched, the same bytes: still the version this window read.
    writeElsewhere(file("tools"), presetBytes({"alpha"}), 1);
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    QCOMPARE(dialogs.shown.size(), 1);
    // Touching the file changed its time but not its bytes, so this is the ordinary question about
    // an existing file and not the one about a changed one.
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Overwrite?"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Preset \"tools\" already exist. Overwrite?"));
    QCOMPARE(testenv::readFile(file("tools")), presetBytes({"alpha", "mine"}));

    // The version this window wrote is the expected one for the next save.
    addItem("more");
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    // The save before gave the file new bytes. If the window still compared with the version it
    // had opened, it would take its own save for someone else's and ask the other question here.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Overwrite?"));
    QCOMPARE(testenv::readFile(file("tools")), presetBytes({"alpha", "mine", "more"}));
}

void TestSharedPresets::saveAsOntoOpenPresetChangedElsewhereAsks()
{
    openPreset("tools", {"alpha"});
    addItem("mine");
    const QByteArray theirs = presetBytes({"theirs"});
    writeElsewhere(file("tools"), theirs);
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("tools"));
    dialogs.answers.enqueue(QMessageBox::No);
    w->actionSaveAs();
    // The name prompt is recorded as well, so the questions are picked out by kind. Save As with
    // the open preset's own name still compares with the version read at opening; the user is told
    // of the change and not merely asked to overwrite.
    const auto questions = dialogs.ofKind("question");
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].title, QStringLiteral("Preset Changed on Disk"));
    QCOMPARE(testenv::readFile(file("tools")), theirs);
    QVERIFY(w->modified);
}

void TestSharedPresets::changeWhileOverwriteQuestionIsOpenIsAskedAbout()
{
    // Save As onto another preset: "Overwrite?" for the version there, then,
    // since someone saved it while the question was open, the question
    // about their new version.
    writeElsewhere(file("other"), presetBytes({"o1"}), 20);
    // "other" is never opened here, so the version to compare with is the one found when Save As
    // meets the existing file, not one read earlier.
    addItem("mine");
    const QByteArray theirs = presetBytes({"o1", "o2"});
    RecordingDialogs dialogs;
    // Runs when a dialog is shown, before its answer takes effect, and so puts the other write
    // between the question and the save. Their bytes are captured by reference and must exist
    // before the call.
    dialogs.onShown = [&](const RecordingDialogs::Shown& shown) {
        if (shown.title == QLatin1String("Overwrite?"))
            writeElsewhere(file("other"), theirs);
    };
    dialogs.texts.enqueue(QStringLiteral("other"));
    // Yes goes to "Overwrite?" and holds for the version that was there at the time. No goes to
    // the second question, so their newer version survives and this window stays modified.
    dialogs.answers << QMessageBox::Yes << QMessageBox::No;
    w->actionSaveAs();
    const auto questions = dialogs.ofKind("question");
    QCOMPARE(questions.size(), 2);
    QCOMPARE(questions[0].title, QStringLiteral("Overwrite?"));
    QCOMPARE(questions[1].title, QStringLiteral("Preset Changed on Disk"));
    QCOMPARE(testenv::readFile(file("other")), theirs);
    QVERIFY(w->modified);
}

void TestSharedPresets::closeKeepingTheirVersionOffersAnotherName()
{
    openPreset("tools", {"alpha"});
    addItem("mine");
    const QByteArray theirs = presetBytes({"theirs"});
    writeElsewhere(file("tools"), theirs);
    RecordingDialogs dialogs;
    // The order of the queue is the order of the dialogs: save the changes, keep the other
    // version, then a new name. Refusing to overwrite does not end the close or drop the items;
    // the window asks for another name so that nothing is lost on either side.
    dialogs.answers << QMessageBox::Yes  // save now
                    << QMessageBox::No;  // keep their version
    dialogs.texts.enqueue(QStringLiteral("tools mine"));
    w->closePreset();
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Modified"));
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Preset Changed on Disk"));
    QCOMPARE(dialogs.shown[2].kind, QStringLiteral("getText"));
    QCOMPARE(dialogs.shown[2].title, QStringLiteral("Save Preset"));
    QCOMPARE(testenv::readFile(file("tools")), theirs);
    // Both versions now have a file of their own. Since the items are saved, the close goes
    // through and leaves the window empty and unmodified.
    QCOMPARE(testenv::readFile(file("tools mine")), presetBytes({"alpha", "mine"}));
    QCOMPARE(w->itemsModel->rowCount(), 0);
    QVERIFY(!w->preset);
    QVERIFY(!w->modified);
}

void TestSharedPresets::twoWindowsFollowEachOtherThroughTheWatcher()
{
    // A second window on the same preset root, as on another machine.
    tvk::tarvisk other(m_shown->root.path());
    // The second window is a local object, so it is destroyed when this test returns, before
    // cleanup takes down the first window and the folder they share.
    other.show();
    QCOMPARE(other.widgets().presets->currentText(), QStringLiteral("sample"));
    const QStringList sampleItems = testenv::itemNames(*w);

    // The other window saves a new preset: it appears here.
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("shared"));
    other.actionSaveAs();
    // No look is forced here: the test only processes events for up to 3 seconds, so the first
    // window has to notice the new file by itself. It gains an entry but keeps "sample" open with
    // the same items.
    QTRY_VERIFY_WITH_TIMEOUT(entries(*w).contains("shared"), 3000);
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
    QCOMPARE(testenv::itemNames(*w), sampleItems);

    // It changes and saves the preset open here, with nothing unsaved here:
    // this window shows their version.
    w->widgets().presets->setCurrentIndex(w->widgets().presets->findText("shared"));
    // Added to the other window's model by hand, as addItem works on the first window. The unsaved
    // state again has to be set separately.
    const tvk::ItemRecord r = testenv::record("from other");
    other.itemsModel->appendRow(
        other.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    other.setModified(true);
    // One RecordingDialogs serves both windows, so answers have to be queued in the order the two
    // windows ask.
    dialogs.answers.enqueue(QMessageBox::Yes);
    other.actionSave();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Overwrite?"));
    // Both lists are read anew at each try, and the wait ends when the first window has taken over
    // the other's items.
    QTRY_COMPARE_WITH_TIMEOUT(testenv::itemNames(*w), testenv::itemNames(other), 3000);
    QVERIFY(!w->modified);

    // Both change it; the other saves first: a notice here, and the save
    // here asks.
    addItem("from here");
    // Removing a row makes sure that the saved bytes differ. With the same bytes the first window
    // would not see a change and no notice would come.
    other.itemsModel->removeRow(0);
    other.setModified(true);
    dialogs.answers.enqueue(QMessageBox::Yes);
    other.actionSave();
    const QByteArray theirs = testenv::readFile(file("shared"));
    QTRY_COMPARE_WITH_TIMEOUT(noticeTexts(*w), QStringList{"Preset \"shared\" changed on disk."}, 3000);
    // A window's own save is its known version, so the one that saved gets no notice about it.
    QVERIFY(noticeTexts(other).isEmpty());
    dialogs.answers.enqueue(QMessageBox::No);
    w->actionSave();
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Preset Changed on Disk"));
    // Two windows are open, so the parent shows that the question belongs to the window that is
    // saving and not to the other.
    QCOMPARE(dialogs.shown.last().parent.data(), static_cast<QWidget*>(w->ui.data()));
    QCOMPARE(testenv::readFile(file("shared")), theirs);
    QVERIFY(testenv::itemNames(*w).contains("from here"));

    // The other removes it: it stays here, unsaved, and leaves the other.
    dialogs.answers.enqueue(QMessageBox::Yes);
    // Removing asks first, and the Yes queued above answers it. The other window closes the preset
    // it removed and loses the entry; the first one still has it open with unsaved items.
    other.actionRemovePreset();
    QVERIFY(!QFileInfo::exists(file("shared")));
    QTRY_VERIFY_WITH_TIMEOUT(!entries(other).contains("shared"), 3000);
    // A forced look replaces the wait here, because the expected result is that nothing changes,
    // and waiting could not tell that from a look that has not come yet.
    lookBeforeSelecting(*w);
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("shared"));
    QVERIFY(testenv::itemNames(*w).contains("from here"));
    QVERIFY(w->modified);
}

QTEST_MAIN(TestSharedPresets)
#include "tst_sharedpresets.moc"
