/*
 * Runs the preset commands of the main window against scripted dialogs and checks what was asked,
 * what reached the disk and what the window shows afterwards. A test arranges preset files and
 * unsaved items, creates a RecordingDialogs, queues its answers and typed names, and then triggers
 * a command directly or by moving the selector. The answers must be queued first, because the
 * command asks its questions before it returns. The window starts with the preset "sample" open,
 * and it is shared with the helpers through the members filled by init().
 */
#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSettings>
#include <QStandardItemModel>
#include <QTest>

// The preset commands with their questions, answered by script.
class TestPresetCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void saveOfOpenPresetAlwaysAsks_data();
    void saveOfOpenPresetAlwaysAsks();
    void saveWithNoPresetOpenIsSaveAs();
    void saveAsExistingNameAsks();
    void saveAsNewNameSavesWithoutAskingAndSelectsIt();
    void saveAsCancelledOrEmptyDoesNothing_data();
    void saveAsCancelledOrEmptyDoesNothing();
    void saveAsRefusesNamesThatWouldNotComeBack_data();
    void saveAsRefusesNamesThatWouldNotComeBack();
    void saveAsNamesWithDotsComeBack_data();
    void saveAsNamesWithDotsComeBack();
    void presetWithBackslashInItsFileNameKeepsItsName();
    void closeWithChangesAnsweredNoDiscards();
    void closeWithChangesAnsweredYesSavesThenCloses();
    void switchingPresetAsksBeforeReading();
    void actionCloseSelectsEmptyEntry();
    void removePresetWhileEmptyEntryDoesNothing();
    void removePresetAnsweredNoKeepsFile();
    void removeOpenModifiedPresetAsksAfterDeletingAndYesWritesAgain();
    void selectorShowsTheOpenPresetWhateverTheAnswers_data();
    void selectorShowsTheOpenPresetWhateverTheAnswers();

private:
    void addItem(const QString& name);
    void writePreset(const QString& name, const QStringList& itemNames);
    QString file(const QString& name) const;
    QStringList selectorEntries() const;

    // Owns the window and the folder it works in. The pointer below borrows from it, so it is
    // valid only between init() and cleanup().
    std::unique_ptr<testenv::ShownWindow> m_shown;
    tvk::tarvisk* w = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so no row sees items,
// files or a selection left by another.
void TestPresetCommands::init()
{
    m_shown = testenv::showWindow();
    w = m_shown->window.get();
}

void TestPresetCommands::cleanup()
{
    // The borrowed pointer is cleared before its owner goes, so it never points to a destroyed
    // window.
    w = nullptr;
    m_shown.reset();
}

// Appends straight to the model, without a dialog, and sets the modified flag by hand. Items go to
// the end, which is why the tests look for the new item with last().
void TestPresetCommands::addItem(const QString& name)
{
    const tvk::ItemRecord r = testenv::record(name);
    w->itemsModel->appendRow(
        w->createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    w->setModified(true);
}

// Writes only the file. The selector does not list the new preset until buildPresetList() or a
// save rebuilds it, so tests that pick the preset by name rebuild the list first. An empty list of
// names gives a preset without items.
void TestPresetCommands::writePreset(const QString& name, const QStringList& itemNames)
{
    QList<tvk::ItemRecord> records;
    for (const QString& item : itemNames)
        records.append(testenv::record(item));
    testenv::writePreset(file(name), records);
}

// Joins folder, name and extension without checking the name: "mine" becomes the preset folder
// plus "/mine.tvk". Tests compare the result with the window's preset as text, so both have to
// spell the path the same way.
QString TestPresetCommands::file(const QString& name) const
{
    return m_shown->presetFolder() + QLatin1Char('/') + name + QStringLiteral(".tvk");
}

// Includes the empty entry at index 0. With only "sample" on disk the result is an empty string
// followed by "sample".
QStringList TestPresetCommands::selectorEntries() const
{
    QStringList entries;
    for (int i = 0; i < w->widgets().presets->count(); ++i)
        entries.append(w->widgets().presets->itemText(i));
    return entries;
}

void TestPresetCommands::saveOfOpenPresetAlwaysAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes") << QMessageBox::Yes;
    QTest::newRow("No") << QMessageBox::No;
}

void TestPresetCommands::saveOfOpenPresetAlwaysAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    // Kept as raw bytes, so that the No row can show that the file was not even rewritten with the
    // same items.
    const QByteArray before = testenv::readFile(file(QStringLiteral("sample")));
    addItem(QStringLiteral("extra"));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(answer);
    const tvk::PresetResult result = w->actionSave();

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Overwrite?"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Preset \"sample\" already exist. Overwrite?"));
    QCOMPARE(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // The box has to belong to the main window. The cast gives both sides of the comparison the
    // same pointer type.
    QCOMPARE(dialogs.shown[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    if (answer == QMessageBox::Yes) {
        QVERIFY(result.first);
        QVERIFY(!w->modified);
        // Read back from disk, so this checks the file itself and not just the window's model.
        QVERIFY(tvk::presetfile::read(file(QStringLiteral("sample"))).last().name == QStringLiteral("extra"));
        QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
        QCOMPARE(testenv::itemNames(*w).last(), QStringLiteral("extra"));
    } else {
        // A refused overwrite is reported as false with an empty text, and the added item stays
        // open as an unsaved change.
        QCOMPARE(result, tvk::PresetResult(false, QString()));
        QVERIFY(w->modified);
        QCOMPARE(testenv::readFile(file(QStringLiteral("sample"))), before);
        QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
    }
}

void TestPresetCommands::saveWithNoPresetOpenIsSaveAs()
{
    // With no preset open there is no path to write to, so the save has to ask for a name. No
    // button answer is queued, since "mine" does not exist yet and nothing needs overwriting.
    w->actionClose();
    addItem(QStringLiteral("fresh"));
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("mine"));
    w->actionSave();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("getText"));
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Save Preset"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Preset name"));
    QCOMPARE(dialogs.shown[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    QVERIFY(QFileInfo::exists(file(QStringLiteral("mine"))));
    // The window remembers the full path of the preset, not the name typed.
    QCOMPARE(w->preset, std::optional<QString>(file(QStringLiteral("mine"))));
}

void TestPresetCommands::saveAsExistingNameAsks()
{
    // The selector is not rebuilt after this write, so the question below has to come from the
    // file on disk and not from the listed entries.
    writePreset(QStringLiteral("other"), {QStringLiteral("kept")});
    addItem(QStringLiteral("x"));
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("other"));
    dialogs.answers.enqueue(QMessageBox::No);
    const auto result = w->actionSaveAs();
    // The outer optional has a value because a name was given; the inner pair says that nothing
    // was saved. A cancelled name prompt gives an empty optional instead.
    QCOMPARE(result, std::optional<tvk::PresetResult>(tvk::PresetResult(false, QString())));
    const auto questions = dialogs.ofKind(QStringLiteral("question"));
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Preset \"other\" already exist. Overwrite?"));
    QCOMPARE(tvk::presetfile::read(file(QStringLiteral("other"))).first().name, QStringLiteral("kept"));
    QVERIFY(w->modified);
}

void TestPresetCommands::saveAsNewNameSavesWithoutAskingAndSelectsIt()
{
    // The capital letter makes the sort order visible. By character code "Zed" would come before
    // "beta" and "sample"; the expected list puts it last, so case must not count.
    writePreset(QStringLiteral("Zed"), {});
    addItem(QStringLiteral("x"));
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(QStringLiteral("beta"));
    w->actionSaveAs();
    QVERIFY(dialogs.ofKind(QStringLiteral("question")).isEmpty());
    QCOMPARE(selectorEntries(),
             (QStringList{QString(), QStringLiteral("beta"), QStringLiteral("sample"), QStringLiteral("Zed")}));
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("beta"));
    QCOMPARE(w->preset, std::optional<QString>(file(QStringLiteral("beta"))));
    QVERIFY(!w->modified);
    QCOMPARE(w->ui->windowTitle(), QStringLiteral("tarvisk"));
}

void TestPresetCommands::saveAsCancelledOrEmptyDoesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("typed");
    // Cancelling is an empty optional, while confirming an empty field is an optional that holds
    // an empty string. Both have to end the command in the same way.
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
}

void TestPresetCommands::saveAsCancelledOrEmptyDoesNothing()
{
    QFETCH(std::optional<QString>, typed);
    addItem(QStringLiteral("x"));
    const QStringList entries = selectorEntries();
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(typed);
    QVERIFY(!w->actionSaveAs().has_value());
    // The name prompt is the only dialog: neither an error box nor an overwrite question may
    // follow it.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(selectorEntries(), entries);
    QVERIFY(w->modified);
    QCOMPARE(QDir(m_shown->presetFolder()).entryList({QStringLiteral("*.tvk")}), QStringList{"sample.tvk"});
}

void TestPresetCommands::saveAsRefusesNamesThatWouldNotComeBack_data()
{
    QTest::addColumn<QString>("name");
    // Joined to the folder, this name would lead to "escape.tvk" one level above the preset
    // folder.
    QTest::newRow("separator") << QStringLiteral("../escape");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("nested") << QStringLiteral("sub/name");
    // Written as "....tvk", which has no extension: never listed.
    QTest::newRow("three dots") << QStringLiteral("...");
    QTest::newRow("many dots") << QStringLiteral(".......");
    // A separator on Windows: the name taken after saving would be "b".
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("backslash leading out") << QStringLiteral("..\\escape");
    // The system ends the file name at the NUL.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar() + QStringLiteral("b");
    // No encoding in a file name: the file would be listed as "a\uFFFDb".
    QTest::newRow("unpaired high surrogate") << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // A low surrogate needs a high one before it, and here an ordinary letter precedes it. The row
    // above is the opposite case, a high surrogate followed by "b".
    QTest::newRow("unpaired low surrogate at the end") << QStringLiteral("render") + QChar(0xDFFF);
}

void TestPresetCommands::saveAsRefusesNamesThatWouldNotComeBack()
{
    QFETCH(QString, name);
    addItem(QStringLiteral("x"));
    // Lists the root as well as the preset folder, so a file written to the root by mistake is
    // noticed too. The Hidden and System filters also bring up names with a leading dot and
    // leftovers of a half-done save.
    const auto everyFile = [this] {
        return QDir(m_shown->root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)
            + QDir(m_shown->presetFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    const QStringList filesBefore = everyFile();
    const QStringList entries = selectorEntries();
    const std::optional<QString> preset = w->preset;
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(name);
    w->actionSaveAs();
    const auto boxes = dialogs.ofKind(QStringLiteral("critical"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget*>(w->ui.data()));
    // The box has to quote the name unchanged, including a NUL or a lone surrogate, as contains()
    // compares every character.
    QVERIFY(boxes[0].text.contains(name));
    // The rule as the user types it: one backslash.
    QVERIFY2(boxes[0].text.endsWith(
                 QStringLiteral(": a preset name must not hold \"/\", \"\\\" or an unpaired surrogate, or be made "
                                "only of dots.")),
             qPrintable(boxes[0].text));
    QCOMPARE(everyFile(), filesBefore);
    QCOMPARE(selectorEntries(), entries);
    QCOMPARE(w->preset, preset);
    QVERIFY(w->modified);
}

void TestPresetCommands::saveAsNamesWithDotsComeBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("leading dot") << QStringLiteral(".hidden");
    QTest::newRow("dots around") << QStringLiteral("..a..");
    // Only the final ".tvk" may be cut off when the file is listed: "v1.2.tvk" has to come back as
    // "v1.2", not as "v1".
    QTest::newRow("inner dot") << QStringLiteral("v1.2");
    // To Qt, a path that starts with ':' names a resource.
    QTest::newRow("leading colon") << QStringLiteral(":.");
    QTest::newRow("leading colon, with a space") << QStringLiteral(":shot list");
}

void TestPresetCommands::saveAsNamesWithDotsComeBack()
{
    QFETCH(QString, name);
    addItem(QStringLiteral("x"));
    RecordingDialogs dialogs;
    dialogs.texts.enqueue(name);
    w->actionSaveAs();
    QVERIFY(dialogs.ofKind(QStringLiteral("critical")).isEmpty());
    QVERIFY(selectorEntries().contains(name));
    // The name has to survive the whole way round: typed, written as a file, listed again and
    // selected, with its path as the open preset.
    QCOMPARE(w->widgets().presets->currentText(), name);
    QCOMPARE(w->preset, std::optional<QString>(file(name)));
    QCOMPARE(testenv::itemNames(*w).last(), QStringLiteral("x"));
}

// A file name holding "\" (possible outside Windows) keeps its whole name:
// the question names it and the saved preset stays the open one.
void TestPresetCommands::presetWithBackslashInItsFileNameKeepsItsName()
{
#ifdef Q_OS_WIN
    // QSKIP leaves the test function, so the steps below are compiled on Windows but not run
    // there.
    QSKIP("a file name cannot hold a backslash on Windows");
#endif
    const QString name = QStringLiteral("a\\b");
    writePreset(name, {QStringLiteral("one")});
    // A decoy. If the name were cut at the backslash, "a\b" would turn into "b", and the question,
    // the selection or the save would land on this preset.
    writePreset(QStringLiteral("b"), {QStringLiteral("other b")});
    // Both files were written after the window had built its list. Without a rebuild findText()
    // would return -1 and no preset would be opened.
    w->buildPresetList();
    QComboBox* selector = w->widgets().presets;
    // Changing the index opens the preset, just as a pick by the user does. Nothing is modified
    // yet, so no answer has to be scripted for this step.
    selector->setCurrentIndex(selector->findText(name));
    QCOMPARE(w->preset, std::optional<QString>(file(name)));
    addItem(QStringLiteral("two"));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionSave();
    QCOMPARE(dialogs.ofKind(QStringLiteral("question")).size(), 1);
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Preset \"a\\b\" already exist. Overwrite?"));
    QCOMPARE(selector->currentText(), name);
    QCOMPARE(w->preset, std::optional<QString>(file(name)));
    QCOMPARE(testenv::itemNames(*w), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // Still its single item: the save with two items went to the other file.
    QCOMPARE(tvk::presetfile::read(file(QStringLiteral("b"))).size(), 1);
}

void TestPresetCommands::closeWithChangesAnsweredNoDiscards()
{
    const QByteArray before = testenv::readFile(file(QStringLiteral("sample")));
    addItem(QStringLiteral("unsaved"));
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::No);
    // The result is true because the close went through; answering No gives up the changes, not
    // the closing.
    QVERIFY(w->closePreset());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Modified"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Current preset modified. Save now?"));
    // Cancel is offered here, unlike in the overwrite question, which has only Yes and No.
    QCOMPARE(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(w->itemsModel->rowCount(), 0);
    QVERIFY(!w->preset);
    QVERIFY(!w->modified);
    QCOMPARE(testenv::readFile(file(QStringLiteral("sample"))), before);
}

void TestPresetCommands::closeWithChangesAnsweredYesSavesThenCloses()
{
    addItem(QStringLiteral("kept"));
    RecordingDialogs dialogs;
    // Answers are used in the order they were queued. Saving on the way to closing goes through
    // the same overwrite question as a plain save, so two are needed.
    dialogs.answers << QMessageBox::Yes << QMessageBox::Yes; // save now, overwrite
    w->closePreset();
    QCOMPARE(dialogs.ofKind(QStringLiteral("question")).size(), 2);
    QCOMPARE(dialogs.shown[1].title, QStringLiteral("Overwrite?"));
    QCOMPARE(tvk::presetfile::read(file(QStringLiteral("sample"))).last().name, QStringLiteral("kept"));
    QCOMPARE(w->itemsModel->rowCount(), 0);
    QVERIFY(!w->preset);
    QVERIFY(!w->modified);
}

void TestPresetCommands::switchingPresetAsksBeforeReading()
{
    writePreset(QStringLiteral("other"), {QStringLiteral("o1"), QStringLiteral("o2")});
    w->buildPresetList();
    // Selected by text, because the rebuilt list decides the index: with the empty entry, "other"
    // and "sample", it is 2. Starting from "sample" makes the later move to "other" a real change
    // of index, without which the combo box would send no signal.
    w->widgets().presets->setCurrentIndex(w->widgets().presets->findText(QStringLiteral("sample")));
    addItem(QStringLiteral("unsaved"));
    RecordingDialogs dialogs;
    QStringList namesWhenAsked;
    // Runs while the question is up and takes the item names at that moment. A look after the
    // switch could not tell whether the old items were still there when the user was asked.
    dialogs.onShown = [&](const RecordingDialogs::Shown&) { namesWhenAsked = testenv::itemNames(*w); };
    dialogs.answers.enqueue(QMessageBox::No);
    w->widgets().presets->setCurrentIndex(w->widgets().presets->findText(QStringLiteral("other")));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Current preset modified. Save now?"));
    QVERIFY(namesWhenAsked.contains(QStringLiteral("unsaved")));
    // Exactly the items of "other": the discarded one is not carried over.
    QCOMPARE(testenv::itemNames(*w), (QStringList{QStringLiteral("o1"), QStringLiteral("o2")}));
}

void TestPresetCommands::actionCloseSelectsEmptyEntry()
{
    w->actionClose();
    // Index 0 is the empty entry, the selector's way of showing that no preset is open.
    QCOMPARE(w->widgets().presets->currentIndex(), 0);
    QCOMPARE(w->itemsModel->rowCount(), 0);
    QVERIFY(!w->preset);
    QCOMPARE(w->ui->windowTitle(), QStringLiteral("tarvisk"));
}

void TestPresetCommands::removePresetWhileEmptyEntryDoesNothing()
{
    w->actionClose();
    const QStringList entries = selectorEntries();
    RecordingDialogs dialogs;
    // Yes is queued on purpose, so the command gets past its confirmation and has to notice by
    // itself that there is no preset to remove.
    dialogs.answers.enqueue(QMessageBox::Yes);
    w->actionRemovePreset();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].title, QStringLiteral("Remove"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Remove current preset?"));
    QCOMPARE(selectorEntries(), entries);
    QVERIFY(QFileInfo::exists(file(QStringLiteral("sample"))));
}

void TestPresetCommands::removePresetAnsweredNoKeepsFile()
{
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::No);
    w->actionRemovePreset();
    QVERIFY(QFileInfo::exists(file(QStringLiteral("sample"))));
    // The preset also stays open and selected, not just on disk.
    QCOMPARE(w->widgets().presets->currentText(), QStringLiteral("sample"));
}

void TestPresetCommands::removeOpenModifiedPresetAsksAfterDeletingAndYesWritesAgain()
{
    addItem(QStringLiteral("precious"));
    RecordingDialogs dialogs;
    // Starts as true, so the check below also fails if the "Modified" question never comes up.
    bool fileExistedWhenAskedToSave = true;
    // The hook runs for all three questions, so it picks out the one about unsaved changes by its
    // title.
    dialogs.onShown = [&](const RecordingDialogs::Shown& shown) {
        if (shown.title == QLatin1String("Modified"))
            fileExistedWhenAskedToSave = QFileInfo::exists(file(QStringLiteral("sample")));
    };
    dialogs.answers << QMessageBox::Yes  // remove current preset
                    << QMessageBox::Yes  // save now
                    << QMessageBox::Yes; // overwrite
    // The file is deleted first, and only then does closing the preset ask about the changes. The
    // save still asks to overwrite although the file is gone, since saving an open preset always
    // asks; hence the third answer.
    w->actionRemovePreset();
    QVERIFY(!fileExistedWhenAskedToSave);
    QVERIFY(QFileInfo::exists(file(QStringLiteral("sample"))));
    QCOMPARE(tvk::presetfile::read(file(QStringLiteral("sample"))).last().name, QStringLiteral("precious"));
    // The file exists again, yet the preset was closed: the selector stays on the empty entry.
    QCOMPARE(w->widgets().presets->currentIndex(), 0);
    QVERIFY(!w->modified);
}

// Each row gives a starting point, an action and scripted answers, then the outcome expected in
// dialogs, files, selector and window. In "savedTo" and "open" an empty string means none.
void TestPresetCommands::selectorShowsTheOpenPresetWhateverTheAnswers_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("presetOpen"); // false: the unsaved item is in no preset
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("savedTo"); // the preset that holds the unsaved item afterwards, if any
    QTest::addColumn<QString>("open");    // "" for none
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("keptUnsaved"); // the unsaved item is still open, unsaved

    const auto yes = QMessageBox::Yes;
    const auto no = QMessageBox::No;
    // The entries when no preset is added or removed, in the order the selector sorts them, with
    // the empty entry first.
    const QStringList all{QString(), QStringLiteral("other"), QStringLiteral("sample")};
    const QStringList saveQuestions{QStringLiteral("Modified"), QStringLiteral("Overwrite?")};
    // Picking "other" asks to save, then to overwrite. The unsaved item goes into "sample", the
    // preset that was open, and only then is "other" opened.
    QTest::newRow("pick another, save, overwrite")
        << "pick other" << true << QList{yes, yes} << QString() << saveQuestions << "sample" << "other" << all << false;
    // The save asked for did not happen: the changes stay, unsaved, in the
    // preset that was open.
    QTest::newRow("pick another, save, keep the file")
        << "pick other" << true << QList{yes, no} << QString() << saveQuestions << "" << "sample" << all << true;
    // With No the item reaches no file, so "savedTo" is empty, and the switch still happens.
    QTest::newRow("pick another, discard") << "pick other" << true << QList{no} << QString()
                                           << QStringList{QStringLiteral("Modified")} << "" << "other" << all << false;
    // With no preset open the save asks for a name instead of an overwrite. That prompt is not a
    // question box, so only "Modified" is listed, and the new preset "fresh" appears among the
    // entries.
    QTest::newRow("pick another with no preset open, save as new")
        << "pick other" << false << QList{yes} << "fresh" << QStringList{QStringLiteral("Modified")} << "fresh"
        << "other" << QStringList{QString(), QStringLiteral("fresh"), QStringLiteral("other"), QStringLiteral("sample")}
        << false;
    QTest::newRow("pick the empty entry, save, overwrite")
        << "pick empty" << true << QList{yes, yes} << QString() << saveQuestions << "sample" << "" << all << false;
    QTest::newRow("close, save, overwrite")
        << "close" << true << QList{yes, yes} << QString() << saveQuestions << "sample" << "" << all << false;
    QTest::newRow("remove the open preset, save, overwrite")
        << "remove" << true << QList{yes, yes, yes} << QString()
        << QStringList{QStringLiteral("Remove"), QStringLiteral("Modified"), QStringLiteral("Overwrite?")}
        << "sample" << "" << all << false;
    // Nothing writes the file again after the removal, so "sample" is gone from the entries.
    QTest::newRow("remove the open preset, discard")
        << "remove" << true << QList{yes, no} << QString()
        << QStringList{QStringLiteral("Remove"), QStringLiteral("Modified")} << "" << ""
        << QStringList{QString(), QStringLiteral("other")} << false;
}

// Saves asked for on the way rebuild the selector; whatever the answers, it
// ends on the preset whose items are open, lists each preset once, and the
// window remembers that preset.
void TestPresetCommands::selectorShowsTheOpenPresetWhateverTheAnswers()
{
    QFETCH(QString, step);
    QFETCH(bool, presetOpen);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, typed);
    QFETCH(QStringList, questions);
    QFETCH(QString, savedTo);
    QFETCH(QString, open);
    QFETCH(QStringList, entries);
    QFETCH(bool, keptUnsaved);

    writePreset(QStringLiteral("other"), {QStringLiteral("o1"), QStringLiteral("o2")});
    QComboBox* selector = w->widgets().presets;
    w->buildPresetList();
    selector->setCurrentIndex(selector->findText(QStringLiteral("sample")));
    // Closed before the unsaved item is added, so nothing is modified and no question comes up
    // ahead of the scripted ones.
    if (!presetOpen)
        w->actionClose();
    addItem(QStringLiteral("unsaved"));

    RecordingDialogs dialogs;
    for (const QMessageBox::StandardButton answer : answers)
        dialogs.answers.enqueue(answer);
    // Queued for every row, although only the row that saves under a new name is expected to ask
    // for it.
    dialogs.texts.enqueue(typed);
    // The step is matched by its exact text, and whatever is not one of the three texts below runs
    // the remove command. A new kind of step needs its own branch.
    if (step == QLatin1String("pick other"))
        selector->setCurrentIndex(selector->findText(QStringLiteral("other")));
    else if (step == QLatin1String("pick empty"))
        selector->setCurrentIndex(0);
    else if (step == QLatin1String("close"))
        w->actionClose();
    else
        w->actionRemovePreset();

    QStringList asked;
    for (const RecordingDialogs::Shown& shown : dialogs.ofKind(QStringLiteral("question")))
        asked.append(shown.title);
    QCOMPARE(asked, questions);
    // The names a row can leave on disk. "fresh" exists in one row only, and "sample" is gone
    // after a removal without a save, so absent files are passed over.
    for (const QString& name : {QStringLiteral("sample"), QStringLiteral("other"), QStringLiteral("fresh")}) {
        if (!QFileInfo::exists(file(name)))
            continue;
        bool holdsUnsaved = false;
        for (const tvk::ItemRecord& r : tvk::presetfile::read(file(name)))
            holdsUnsaved = holdsUnsaved || r.name == QLatin1String("unsaved");
        // Works in both directions: the preset named in "savedTo" must hold the item, and the
        // others must not. When "savedTo" is empty, no file may hold it.
        QCOMPARE(holdsUnsaved, name == savedTo);
    }

    QCOMPARE(selectorEntries(), entries);
    QCOMPARE(selector->currentText(), open);
    QCOMPARE(w->modified, keptUnsaved);
    if (open.isEmpty()) {
        QVERIFY(!w->preset);
        QCOMPARE(w->itemsModel->rowCount(), 0);
    } else {
        QCOMPARE(w->preset, std::optional<QString>(file(open)));
        // Built from the file, plus the unsaved item where it was kept, as that one is in the
        // window but was never written. This proves that the selected name and the items shown
        // belong together.
        QStringList expected;
        for (const tvk::ItemRecord& r : tvk::presetfile::read(file(open)))
            expected.append(r.name);
        if (keptUnsaved)
            expected.append(QStringLiteral("unsaved"));
        QCOMPARE(testenv::itemNames(*w), expected);
    }

    // The window has to be closed before the settings are read, as the remembered preset is
    // expected in the file from then on. It is stored as a name such as "other", not as a path,
    // and is empty when none is open.
    w->ui->close();
    QSettings settings(m_shown->presetFolder() + QStringLiteral("/tarvisk.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("MainWindow/preset")).toString(), open);
}

QTEST_MAIN(TestPresetCommands)
#include "tst_presetcommands.moc"
