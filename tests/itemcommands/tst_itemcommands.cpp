// Adding, editing and removing items, and the item list's context menu.

#include "ModalDriver.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

using tvk::roles::description_role;
using tvk::roles::icon_path_role;
using tvk::roles::icon_role;
using tvk::roles::language_role;
using tvk::roles::name_role;
using tvk::roles::program_code_role;
using tvk::roles::program_path_role;
using tvk::roles::program_type_role;

namespace {

// The tail of the expected menu, shared by both cases: it follows the item commands whether or not
// an item is under the mouse. QStringList compares entry by entry, so the order here counts as
// much as the wording.
const QStringList presetEntries{QStringLiteral("-"), QStringLiteral("Close Preset"), QStringLiteral("Remove Preset"),
                                QStringLiteral("Save Preset"), QStringLiteral("Save Preset As"),
                                QStringLiteral("Reload Preset"), QStringLiteral("New Preset..."), QStringLiteral("-"),
                                QStringLiteral("Recent runs")};

// What the item editor showed, copied out while it was open, because the checks run after the call
// under test has returned and the dialog has closed.
struct EditorView {
    QString name, description, icon, language, type, path, code;
    // Set by readEditor alone. Without it, an editor that never opened would look the same as one
    // that opened with empty fields.
    bool seen = false;
};

// Call this from inside an onModalDialog handler, while the dialog and its child widgets still
// exist. The children are looked up by object name.
EditorView readEditor(QDialog* dialog)
{
    EditorView v;
    v.seen = true;
    v.name = childOf<QLineEdit>(dialog, "name")->text();
    v.description = childOf<QLineEdit>(dialog, "description")->text();
    v.language = childOf<QComboBox>(dialog, "language")->currentText();
    // The type is not a text in the dialog but the state of a button: codeCheck on reads as
    // "code", off as "file", the same two words the items hold under program_type_role.
    v.type = childOf<QAbstractButton>(dialog, "codeCheck")->isChecked() ? QStringLiteral("code")
                                                                        : QStringLiteral("file");
    v.path = childOf<QLineEdit>(dialog, "path")->text();
    v.code = childOf<QPlainTextEdit>(dialog, "code")->toPlainText();
    return v;
}

} // namespace

// Each test calls the real window commands and lets RecordingDialogs and onModalDialog stand in
// for the user. Menu choices, answers and editor handlers are set up before the command is called,
// because the command runs its menus and dialogs before it returns. The recorder is declared ahead
// of the window, so at the end of a test the window is destroyed first, while the recorder is
// still there.
class TestItemCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows differ only in Remove Item and Edit Item, which need an item to act on: 1 + 9 = 10
    // entries on empty space, 3 + 9 = 12 on an item.
    void menuEntries_data()
    {
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty space") << false << QStringList{QStringLiteral("Add Item")} + presetEntries;
        QTest::newRow("on an item") << true
                                    << QStringList{QStringLiteral("Add Item"), QStringLiteral("Remove Item"),
                                                   QStringLiteral("Edit Item")}
                + presetEntries;
    }

    void menuEntries()
    {
        QFETCH(bool, onItem);
        QFETCH(QStringList, entries);
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B")});
        tvk::tarvisk& w = *shown->window;
        const QPoint pos = onItem ? positionOf(w, QStringLiteral("B")) : emptySpot(w);
        // Checks the test's own set-up: if the position missed the item, or hit one by accident,
        // the row would be testing the other case.
        QCOMPARE(w.widgets().itemList->indexAt(pos).isValid(), onItem);
        w.itemContextMenu(pos);
        const auto menus = dialogs.ofKind(QStringLiteral("menu"));
        // The count comes first, since menus[0] is only valid when a menu was recorded. A failed
        // QCOMPARE leaves the test function at once.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0].menuEntries, entries);
        QCOMPARE(menus[0].parent.data(), static_cast<QWidget*>(w.ui.data()));
        // Dismissed: nothing ran.
        QCOMPARE(testenv::itemNames(w), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QVERIFY(!w.modified);
    }

    // Emits the list's signal instead of calling itemContextMenu, so this fails if the connection
    // is missing. A count of exactly one also catches a double connection.
    void menuComesFromTheListSignal()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        Q_EMIT w.widgets().itemList->customContextMenuRequested(positionOf(w, QStringLiteral("A")));
        QCOMPARE(dialogs.ofKind(QStringLiteral("menu")).size(), 1);
        QVERIFY(dialogs.ofKind(QStringLiteral("menu"))[0].menuEntries.contains(QStringLiteral("Edit Item")));
    }

    void menuIsReleasedAfterClosing()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        // The window may own actions of its own, so the test compares counts instead of expecting
        // none. Menus are parented to the window, and one that outlived its closing would add its
        // entries to this recursive search.
        const int before = w.ui->findChildren<QAction*>().size();
        w.itemContextMenu(positionOf(w, QStringLiteral("A")));
        w.itemContextMenu(emptySpot(w));
        QCOMPARE(w.ui->findChildren<QAction*>().size(), before);
        QVERIFY(w.ui->findChildren<QMenu*>().isEmpty());
    }

    void editActsOnTheItemUnderTheMouse()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        tvk::tarvisk& w = *shown->window;
        // The selection model works on the proxy's indexes, so the item's index in the source
        // model has to be mapped first.
        const QModelIndex selected = w.itemsProxyModel->mapFromSource(itemNamed(w, QStringLiteral("A"))->index());
        w.itemsSelectionModel->select(selected, QItemSelectionModel::ClearAndSelect);
        // Selected and current are separate states in Qt. Both are put on A, so a command that
        // followed either of them instead of the mouse would open A and fail the name check.
        w.itemsSelectionModel->setCurrentIndex(selected, QItemSelectionModel::Current);

        EditorView opened;
        // Reads the editor before typing into it: opened must hold the name as it was prefilled,
        // "B", and not the new "B2".
        onModalDialog([&](QDialog* dialog) {
            opened = readEditor(dialog);
            childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("B2"));
            clickButton(dialog, "okBtn");
        });
        dialogs.menuChoices.enqueue(QStringLiteral("Edit Item"));
        w.itemContextMenu(positionOf(w, QStringLiteral("B")));

        QVERIFY(opened.seen);
        QCOMPARE(opened.name, QStringLiteral("B"));
        // B2 stands where B stood, between A and C: an edit changes the item in its row and does
        // not remove and append it.
        QCOMPARE(testenv::itemNames(w),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B2"), QStringLiteral("C")}));
        QCOMPARE(itemNamed(w, QStringLiteral("B2"))->toolTip(), QStringLiteral("B2"));
        QVERIFY(w.modified);
    }

    void removeFromTheMenuActsOnTheItemUnderTheMouse()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B")});
        tvk::tarvisk& w = *shown->window;
        // Row 0 of the proxy is A, while the menu is opened on B. The question's text and the
        // surviving name both show which of the two was taken.
        w.itemsSelectionModel->select(w.itemsProxyModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
        dialogs.menuChoices.enqueue(QStringLiteral("Remove Item"));
        // The menu choice starts the command, and this second queue answers the confirmation it
        // then asks for.
        dialogs.answers.enqueue(QMessageBox::Yes);
        w.itemContextMenu(positionOf(w, QStringLiteral("B")));
        QCOMPARE(dialogs.ofKind(QStringLiteral("question"))[0].text, QStringLiteral("Remove Item \"B\"?"));
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("A")});
    }

    void editPrefillsTheEditor()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        QStandardItem* item = w.createItem(QStringLiteral("Build"), QString(), QStringLiteral("bat"),
                                           QStringLiteral("file"), QStringLiteral("/x/build.bat"), QString(),
                                           QStringLiteral("builds"));
        // createItem only builds the item; appendRow puts it in the model, which then owns it.
        // Filling the model this way leaves the modified flag unset, which the check after Cancel
        // relies on.
        w.itemsModel->appendRow(item);
        EditorView opened;
        onModalDialog([&](QDialog* dialog) {
            opened = readEditor(dialog);
            clickButton(dialog, "cancelBtn");
        });
        w.actionEdit(item);
        QVERIFY(opened.seen);
        QCOMPARE(opened.name, QStringLiteral("Build"));
        QCOMPARE(opened.description, QStringLiteral("builds"));
        QCOMPARE(opened.language, QStringLiteral("bat"));
        QCOMPARE(opened.type, QStringLiteral("file"));
        QCOMPARE(opened.path, QStringLiteral("/x/build.bat"));
        QVERIFY(!w.modified);
        QCOMPARE(fieldOf(item, name_role), QStringLiteral("Build"));
    }

    // Accepting the editor counts as an edit even when each field is as it was: the flag is set
    // and the title gains " *".
    void editWithoutChangesStillMarksModified()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B")});
        tvk::tarvisk& w = *shown->window;
        QStandardItem* item = itemNamed(w, QStringLiteral("B"));
        const QString titleBefore = w.ui->windowTitle();
        onModalDialog([](QDialog* dialog) { clickButton(dialog, "okBtn"); });
        w.actionEdit(item);
        QVERIFY(w.modified);
        QCOMPARE(w.ui->windowTitle(), titleBefore + QStringLiteral(" *"));
        QCOMPARE(item->row(), 1);
        // The record supplies the expected value for each field, so a value lost or altered on its
        // way through the editor's widgets shows up here.
        const tvk::ItemRecord r = testenv::record(QStringLiteral("B"));
        QCOMPARE(fieldOf(item, name_role), r.name);
        QCOMPARE(fieldOf(item, description_role), r.description);
        QCOMPARE(fieldOf(item, language_role), r.language);
        QCOMPARE(fieldOf(item, program_type_role), r.program_type);
        QCOMPARE(fieldOf(item, program_code_role), r.program_code);
        QCOMPARE(fieldOf(item, program_path_role), r.program_path);
        QCOMPARE(fieldOf(item, icon_path_role), r.icon_path);
        // The pixmap is held under a role of its own beside the icon path, so matching paths alone
        // would not show that an icon is still there.
        QVERIFY(!item->data(icon_role).value<QPixmap>().isNull());
    }

    void editWritesEveryField()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        QStandardItem* item = itemNamed(w, QStringLiteral("A"));
        onModalDialog([](QDialog* dialog) {
            childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("Run"));
            childOf<QLineEdit>(dialog, "description")->setText(QStringLiteral("runs"));
            auto* language = childOf<QComboBox>(dialog, "language");
            // findText gives -1 when the entry is missing, and setCurrentIndex(-1) clears the
            // choice. A missing "bat" would therefore surface below as a wrong language.
            language->setCurrentIndex(language->findText(QStringLiteral("bat")));
            // click() emits the same signals as a mouse click, so whatever the dialog has
            // connected to clicked runs too, which setChecked would not trigger.
            childOf<QAbstractButton>(dialog, "pathCheck")->click();
            childOf<QLineEdit>(dialog, "path")->setText(QStringLiteral("/x/run.bat"));
            clickButton(dialog, "okBtn");
        });
        w.actionEdit(item);
        QCOMPARE(fieldOf(item, name_role), QStringLiteral("Run"));
        QCOMPARE(item->toolTip(), QStringLiteral("Run"));
        QCOMPARE(fieldOf(item, description_role), QStringLiteral("runs"));
        QCOMPARE(fieldOf(item, language_role), QStringLiteral("bat"));
        QCOMPARE(fieldOf(item, program_type_role), QStringLiteral("file"));
        QCOMPARE(fieldOf(item, program_path_role), QStringLiteral("/x/run.bat"));
        // Still one row: the edit wrote into the existing item and added none.
        QCOMPARE(w.itemsModel->rowCount(), 1);
    }

    void addItemOpensAnEmptyEditorAndCancelAddsNothing()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        const QString titleBefore = w.ui->windowTitle();
        EditorView opened;
        QWidget* editorParent = nullptr;
        onModalDialog([&](QDialog* dialog) {
            opened = readEditor(dialog);
            // The parent has to be read while the dialog is alive. Afterwards only the pointer's
            // value is compared, with the main window's.
            editorParent = dialog->parentWidget();
            clickButton(dialog, "cancelBtn");
        });
        dialogs.menuChoices.enqueue(QStringLiteral("Add Item"));
        w.itemContextMenu(emptySpot(w));
        QVERIFY(opened.seen);
        QCOMPARE(editorParent, static_cast<QWidget*>(w.ui.data()));
        QVERIFY(opened.name.isEmpty());
        QVERIFY(opened.description.isEmpty());
        // No language is chosen at the start, which is why tests that accept a blank editor pick
        // index 0 first.
        QVERIFY(opened.language.isEmpty());
        QCOMPARE(opened.type, QStringLiteral("file"));
        QVERIFY(opened.path.isEmpty());
        QVERIFY(opened.code.isEmpty());
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("A")});
        QVERIFY(!w.modified);
        QCOMPARE(w.ui->windowTitle(), titleBefore);
    }

    // actionNew opens the editor even when its arguments already give the values, and the item is
    // added once OK is clicked. The handler changes nothing, so the same values are expected first
    // in the editor and then in the item.
    void newItemIsAppendedLast()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B")});
        tvk::tarvisk& w = *shown->window;
        EditorView opened;
        onModalDialog([&](QDialog* dialog) {
            opened = readEditor(dialog);
            clickButton(dialog, "okBtn");
        });
        w.actionNew(QStringLiteral("New"), QString(), QStringLiteral("python"), QStringLiteral("code"),
                    QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("d"));
        // Prefilled in the editor's order: the description second.
        QCOMPARE(opened.name, QStringLiteral("New"));
        QCOMPARE(opened.description, QStringLiteral("d"));
        QCOMPARE(opened.language, QStringLiteral("python"));
        QCOMPARE(opened.type, QStringLiteral("code"));
        QCOMPARE(opened.path, QStringLiteral("p"));
        QCOMPARE(opened.code, QStringLiteral("c"));
        QCOMPARE(testenv::itemNames(w),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("New")}));
        // Rows count from 0, so the item added after A and B is row 2.
        QStandardItem* item = w.itemsModel->item(2);
        QCOMPARE(fieldOf(item, description_role), QStringLiteral("d"));
        QCOMPARE(fieldOf(item, program_code_role), QStringLiteral("c"));
        QCOMPARE(fieldOf(item, program_path_role), QStringLiteral("p"));
        QCOMPARE(fieldOf(item, program_type_role), QStringLiteral("code"));
        QVERIFY(w.modified);
    }

    void addItemWithNoPresetOpen()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        // States the precondition: filling the window with no items leaves no preset open, and
        // items must still be accepted.
        QVERIFY(!w.preset);
        onModalDialog([](QDialog* dialog) {
            childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("First"));
            auto* language = childOf<QComboBox>(dialog, "language");
            language->setCurrentIndex(0);
            clickButton(dialog, "okBtn");
        });
        dialogs.menuChoices.enqueue(QStringLiteral("Add Item"));
        w.itemContextMenu(emptySpot(w));
        // The preset entries are listed even though there is no preset for them to act on.
        QCOMPARE(dialogs.ofKind(QStringLiteral("menu"))[0].menuEntries, QStringList{QStringLiteral("Add Item")} + presetEntries);
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("First")});
    }

    // Items made by the window hold empty text where nothing was given; only
    // a value that was null in a preset file is saved as null.
    void newItemsHoldEmptyTextNotNull_data()
    {
        // Each value is a small command for the test: "drop " followed by a file name, or one of
        // the fixed phrases "drop text" and "add item".
        QTest::addColumn<QString>("how");
        QTest::newRow("dropped script") << "drop tool.py";
        QTest::newRow("dropped file of no known kind") << "drop notes.xyz";
        QTest::newRow("dropped text") << "drop text";
        QTest::newRow("Add Item") << "add item";
    }

    void newItemsHoldEmptyTextNotNull()
    {
        QFETCH(QString, how);
        RecordingDialogs dialogs;
        auto shown = windowWithItems({});
        tvk::tarvisk& w = *shown->window;
        // The editor, where one opens: a name and a language, nothing else.
        if (how == QLatin1String("drop text") || how == QLatin1String("add item")) {
            // A handler is installed only for the two ways that open the editor. Dropped files
            // become items without one.
            onModalDialog([](QDialog* dialog) {
                childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("Made"));
                childOf<QComboBox>(dialog, "language")->setCurrentIndex(0);
                clickButton(dialog, "okBtn");
            });
        }
        // "drop text" shares the prefix with the file rows and has to be excluded by name, or it
        // would be taken for a file called "text".
        if (how.startsWith(QLatin1String("drop ")) && how != QLatin1String("drop text")) {
            // mid(5) skips the five characters of "drop ", so "drop tool.py" gives "tool.py" in
            // the test's own folder.
            const QString file = shown->root.filePath(how.mid(5));
            testenv::writeFile(file, "x");
            // On Windows this turns the slashes into backslashes; elsewhere the path stays as it
            // is.
            w.itemDropped({{QStringLiteral("file"), QDir::toNativeSeparators(file)}});
        } else if (how == QLatin1String("drop text")) {
            w.itemDropped({{QStringLiteral("code"), QStringLiteral("print(1)")}});
        } else {
            dialogs.menuChoices.enqueue(QStringLiteral("Add Item"));
            w.itemContextMenu(emptySpot(w));
        }
        QCOMPARE(w.itemsModel->rowCount(), 1);
        const QStandardItem* item = w.itemsModel->item(0);
        // isNull is needed here: a null QString and an empty one compare equal, so a comparison
        // with "" would pass for both. A role that was never set also fails, because an invalid
        // QVariant converts to a null string. The message gives the number of the failing role.
        for (const int role : {name_role, icon_path_role, description_role, language_role, program_type_role,
                               program_path_role, program_code_role})
            QVERIFY2(!item->data(role).toString().isNull(), qPrintable(QString::number(role)));
        const QString path = shown->presetFolder() + QStringLiteral("/made.tvk");
        w.savePreset(path);
        const QByteArray saved = testenv::readFile(path);
        // Checks the same rule in the written file. The search covers the whole text, so names and
        // contents used in this test must not contain "null" themselves.
        QVERIFY2(!saved.contains("null"), saved.constData());
    }

    // Only Yes removes. Escape is not among the buttons offered, and it must count as a refusal
    // just like No.
    void removeAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("box closed") << int(QMessageBox::Escape) << false;
    }

    void removeAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, removed);
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("Build"), QStringLiteral("C")});
        tvk::tarvisk& w = *shown->window;
        dialogs.answers.enqueue(QMessageBox::StandardButton(answer));
        // The return value, the list and the modified flag must agree: all three follow the one
        // answer.
        QCOMPARE(w.actionRemove(itemNamed(w, QStringLiteral("Build"))), removed);
        const auto asked = dialogs.ofKind(QStringLiteral("question"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QStringLiteral("remove?"));
        QCOMPARE(asked[0].text, QStringLiteral("Remove Item \"Build\"?"));
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked[0].parent.data(), static_cast<QWidget*>(w.ui.data()));
        const QStringList expected = removed ? QStringList{QStringLiteral("A"), QStringLiteral("C")}
                                             : QStringList{QStringLiteral("A"), QStringLiteral("Build"),
                                                           QStringLiteral("C")};
        QCOMPARE(testenv::itemNames(w), expected);
        QCOMPARE(w.modified, removed);
    }

    // Each row names the first dialog its command opens, by kind and title, as proof that the
    // entry reached that command. With no preset open, Save Preset has no file to write to and
    // asks for a name, so it shares its title with Save Preset As.
    void presetEntriesReachThePresetCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("Save Preset As") << "Save Preset As" << "getText" << "Save Preset";
        QTest::newRow("Save Preset, none open") << "Save Preset" << "getText" << "Save Preset";
        QTest::newRow("Remove Preset") << "Remove Preset" << "question" << "Remove";
        QTest::newRow("Close Preset, modified") << "Close Preset" << "question" << "Modified";
    }

    void presetEntriesReachThePresetCommands()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        // Close Preset asks only when there are changes to lose; the unmodified case in
        // closePresetFromTheMenuEmptiesTheList expects no question at all.
        w.setModified(true);
        dialogs.menuChoices.enqueue(entry);
        w.itemContextMenu(positionOf(w, QStringLiteral("A")));
        const auto asked = dialogs.ofKind(kind);
        // Only the first dialog of that kind matters. No answer is queued, and what the command
        // does afterwards is not checked here.
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked[0].title, title);
    }

    // The window is unmodified, so the list empties without a question. Nothing is queued in
    // answers for that reason.
    void closePresetFromTheMenuEmptiesTheList()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A"), QStringLiteral("B")});
        tvk::tarvisk& w = *shown->window;
        dialogs.menuChoices.enqueue(QStringLiteral("Close Preset"));
        w.itemContextMenu(emptySpot(w));
        QCOMPARE(w.itemsModel->rowCount(), 0);
        QVERIFY(dialogs.ofKind(QStringLiteral("question")).isEmpty());
    }

    void editWithTheFilterActiveKeepsTheRow()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        tvk::tarvisk& w = *shown->window;
        // The filter is a pattern, not plain text: "^B" matches names starting with B, which
        // leaves Beta alone of the three.
        w.widgets().filter->setText(QStringLiteral("^B"));
        QCOMPARE(w.itemsProxyModel->rowCount(), 1);
        onModalDialog([](QDialog* dialog) {
            childOf<QLineEdit>(dialog, "name")->setText(QStringLiteral("Zeta"));
            clickButton(dialog, "okBtn");
        });
        dialogs.menuChoices.enqueue(QStringLiteral("Edit Item"));
        // Beta is row 0 in the filtered view but row 1 in the model. A command that mixed up the
        // two would rename Alpha.
        w.itemContextMenu(positionOf(w, QStringLiteral("Beta")));
        QCOMPARE(testenv::itemNames(w),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("Gamma")}));
        // Zeta no longer matches "^B", so the item drops out of the view at once while it keeps
        // its place in the model.
        QCOMPARE(w.itemsProxyModel->rowCount(), 0);
    }

    void failingCommandIsRaisedAfterTheMenuCloses()
    {
        RecordingDialogs dialogs;
        auto shown = windowWithItems({QStringLiteral("A")});
        tvk::tarvisk& w = *shown->window;
        // The item editor cannot load its layout: the command fails.
        const QString saved = w.baseDir;
        // Points the window at a folder that was never created. No editor handler is installed,
        // because the dialog fails before it can open.
        w.baseDir = shown->root.filePath(QStringLiteral("no package"));
        dialogs.menuChoices.enqueue(QStringLiteral("Add Item"));
        bool thrown = false;
        try {
            w.itemContextMenu(emptySpot(w));
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        // Restored before the checks, since a failing QVERIFY returns from the function and would
        // leave the window with the wrong folder.
        w.baseDir = saved;
        QVERIFY(thrown);
        // The exception passed through itemContextMenu on its way here, and the menu must be gone
        // on that path as well as on a normal return.
        QVERIFY(w.ui->findChildren<QMenu*>().isEmpty());
        QCOMPARE(testenv::itemNames(w), QStringList{QStringLiteral("A")});
    }
};

// Supplies main with an application object and runs the private slots as tests, each _data slot
// feeding the test of the same name. The moc output is included below because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TestItemCommands)
#include "tst_itemcommands.moc"
