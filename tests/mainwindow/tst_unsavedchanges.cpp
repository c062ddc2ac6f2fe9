// Every question that stands between the user and unsaved changes, left
// with Esc or with the box's own close button, on the real window: the
// window stays open with its changes, as they were.

#include "RecordingDialogs.h"
#include "TestEnvironment.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTest>

#include "DroppableListView.h"

namespace {

using Way = RecordingDialogs::Answer::Way;

// The way arrives as an int because the data table keeps it in an int column, and the cast turns
// it back into the enum. A value other than EscapeKey gives the close button.
RecordingDialogs::Answer leave(int way)
{
    return Way(way) == Way::EscapeKey ? RecordingDialogs::Answer::escapeKey()
                                      : RecordingDialogs::Answer::closeButton();
}

} // namespace

// Each test starts from the state that init() builds: "sample" is open with one item added and not
// saved, and "other" is there to switch to. Answers are queued before the step that raises the
// questions, because the checks run as soon as that step returns.
class TestUnsavedChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void leavingTheQuestionKeepsTheChanges_data();
    void leavingTheQuestionKeepsTheChanges();
    void closeQuestionOffersCancel();
    void noStillDiscardsAndYesStillSaves_data();
    void noStillDiscardsAndYesStillSaves();

private:
    // Dereferences m_shown without a check, so it may be used only while init() has set it and
    // cleanup() has not yet reset it.
    tvk::tarvisk& w() const { return *m_shown->window; }
    QString file(const QString& name) const { return m_shown->presetFolder() + QLatin1Char('/') + name + ".tvk"; }
    QComboBox* selector() const { return w().widgets().presets; }
    void chooseFromItemMenu(RecordingDialogs& dialogs, const QString& entry);

    std::unique_ptr<testenv::ShownWindow> m_shown;
    // The item names with the added one included. A test that expects the changes to survive
    // compares the window with this list.
    QStringList m_withUnsaved;
};

// Qt Test runs this before each data row, so no row sees files or selections left by the row
// before.
void TestUnsavedChanges::init()
{
    m_shown = testenv::showWindow();
    testenv::writePreset(file(QStringLiteral("other")), {testenv::record(QStringLiteral("o1"))});
    // "other" was written after the window had filled its selector. Without this rebuild
    // findText() would return -1 for it later on.
    w().buildPresetList();
    selector()->setCurrentIndex(selector()->findText(QStringLiteral("sample")));
    // Makes sure the starting point holds. When a check fails in init(), Qt Test does not go on to
    // run the test function.
    QCOMPARE(w().preset, std::optional<QString>(file(QStringLiteral("sample"))));
    const tvk::ItemRecord r = testenv::record(QStringLiteral("unsaved"));
    w().itemsModel->appendRow(
        w().createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    // Sets the flag outright, so the tests do not depend on whether appending to the model marks
    // the preset as modified.
    w().setModified(true);
    // Taken after the append, so that the list contains "unsaved".
    m_withUnsaved = testenv::itemNames(w());
}

void TestUnsavedChanges::cleanup()
{
    // Whatever a failed check left open closes without a question.
    if (m_shown && m_shown->window->ui)
        w().setModified(false);
    m_shown.reset();
}

// The entry is queued before the menu is asked for, since the choice has to be waiting by the time
// itemContextMenu() needs it.
void TestUnsavedChanges::chooseFromItemMenu(RecordingDialogs& dialogs, const QString& entry)
{
    dialogs.menuChoices.enqueue(entry);
    w().itemContextMenu(QPoint(1, 1));
}

// Seven steps, each left in two ways, give fourteen rows with names such as "Reload Preset, Esc".
void TestUnsavedChanges::leavingTheQuestionKeepsTheChanges_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("way");
    // The answers given before the question that is left.
    QTest::addColumn<QList<QMessageBox::StandardButton>>("before");
    // Titles of the questions in the order they appear. There is one more title than there are
    // answers in "before", because the last question is the one that is left.
    QTest::addColumn<QStringList>("asked");
    for (const Way way : {Way::EscapeKey, Way::CloseButton}) {
        const QString how = way == Way::EscapeKey ? QStringLiteral(", Esc") : QStringLiteral(", close button");
        // Fills the first two columns and returns the row, so that the caller streams "before" and
        // "asked" after them. The order must match the addColumn() calls.
        const auto row = [&](const QString& what) -> QTestData& {
            return QTest::newRow(qPrintable(what + how)) << what << int(way);
        };
        const QStringList modified{QStringLiteral("Modified")};
        row(QStringLiteral("close the window")) << QList<QMessageBox::StandardButton>{} << modified;
        row(QStringLiteral("pick another preset")) << QList<QMessageBox::StandardButton>{} << modified;
        row(QStringLiteral("pick the empty entry")) << QList<QMessageBox::StandardButton>{} << modified;
        row(QStringLiteral("Close Preset")) << QList<QMessageBox::StandardButton>{} << modified;
        row(QStringLiteral("Reload Preset")) << QList<QMessageBox::StandardButton>{}
                                             << QStringList{QStringLiteral("Reload Preset")};
        // The file goes as asked; the changes stay open, ready to be saved.
        row(QStringLiteral("Remove Preset")) << QList<QMessageBox::StandardButton>{QMessageBox::Yes}
                                             << QStringList{QStringLiteral("Remove"), QStringLiteral("Modified")};
        // Yes to saving, then the overwrite left: nothing was saved, so
        // nothing closes.
        row(QStringLiteral("close the window, save, overwrite left"))
            << QList<QMessageBox::StandardButton>{QMessageBox::Yes}
            << QStringList{QStringLiteral("Modified"), QStringLiteral("Overwrite?")};
    }
}

void TestUnsavedChanges::leavingTheQuestionKeepsTheChanges()
{
    QFETCH(QString, step);
    QFETCH(int, way);
    QFETCH(QList<QMessageBox::StandardButton>, before);
    QFETCH(QStringList, asked);
    // Read before the step, so that the last check can show that the file kept its content byte
    // for byte.
    const QByteArray sampleBefore = testenv::readFile(file(QStringLiteral("sample")));

    RecordingDialogs dialogs;
    for (const QMessageBox::StandardButton answer : before)
        dialogs.answers.enqueue(answer);
    // Comes after the answers in "before" and so meets the last question. In the Remove Preset
    // row, Yes goes to "Remove" and this one to "Modified".
    dialogs.answers.enqueue(leave(way));
    // Only the close steps change this. For the other steps the isVisible() check tells whether
    // the window stayed.
    bool stillOpen = true;
    // Matches by prefix because two rows share this action: the plain close, and the one that
    // answers Yes and then leaves the overwrite question.
    if (step.startsWith(QLatin1String("close the window")))
        stillOpen = !w().ui->close();
    else if (step == QLatin1String("pick another preset"))
        selector()->setCurrentIndex(selector()->findText(QStringLiteral("other")));
    else if (step == QLatin1String("pick the empty entry"))
        selector()->setCurrentIndex(0);
    else
        chooseFromItemMenu(dialogs, step);

    QStringList titles;
    for (const RecordingDialogs::Shown& shown : dialogs.ofKind(QStringLiteral("question")))
        titles.append(shown.title);
    QCOMPARE(titles, asked);
    QCOMPARE(dialogs.unclosable, 0);
    // An answer left in the queue would mean that fewer questions came up than the row expects.
    QVERIFY(dialogs.answers.isEmpty());

    QVERIFY(stillOpen);
    QVERIFY(w().ui->isVisible());
    QCOMPARE(testenv::itemNames(w()), m_withUnsaved);
    QVERIFY(w().modified);
    QCOMPARE(w().ui->windowTitle(), QStringLiteral("tarvisk *"));
    // This holds for Remove Preset too: the file is gone by then, yet the window still has its
    // path as the current preset.
    QCOMPARE(w().preset, std::optional<QString>(file(QStringLiteral("sample"))));
    // Picking an entry moves the combo box at once, before the user has answered, so the selection
    // must be put back when the question is left.
    QCOMPARE(selector()->currentText(), QStringLiteral("sample"));
    if (step == QLatin1String("Remove Preset"))
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("sample"))));
    else
        QCOMPARE(testenv::readFile(file(QStringLiteral("sample"))), sampleBefore);
}

void TestUnsavedChanges::closeQuestionOffersCancel()
{
    RecordingDialogs dialogs;
    dialogs.answers.enqueue(QMessageBox::Cancel);
    QVERIFY(!w().ui->close());
    const QList<RecordingDialogs::Shown> asked = dialogs.ofKind(QStringLiteral("question"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Modified"));
    QCOMPARE(asked[0].text, QStringLiteral("Current preset modified. Save now?"));
    // With a Cancel button present, QMessageBox takes Esc and its close button as Cancel. That
    // keeps both away from No, which discards the changes.
    QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(asked[0].parent.data(), static_cast<QWidget*>(w().ui.data()));
    QVERIFY(w().modified);
    QCOMPARE(testenv::itemNames(w()), m_withUnsaved);
}

// Saving takes two answers because sample.tvk already exists: the first Yes agrees to save, the
// second to overwrite.
void TestUnsavedChanges::noStillDiscardsAndYesStillSaves_data()
{
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("saved");
    QTest::newRow("No") << QList<QMessageBox::StandardButton>{QMessageBox::No} << false;
    QTest::newRow("Yes, overwrite") << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Yes} << true;
}

// The result is read back from the file rather than from the window: "unsaved" is among its names
// only if the save took place.
void TestUnsavedChanges::noStillDiscardsAndYesStillSaves()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, saved);
    RecordingDialogs dialogs;
    for (const QMessageBox::StandardButton answer : answers)
        dialogs.answers.enqueue(answer);
    QVERIFY(w().ui->close());
    QVERIFY(!w().ui->isVisible());
    QStringList inFile;
    for (const tvk::ItemRecord& r : tvk::presetfile::read(file(QStringLiteral("sample"))))
        inFile.append(r.name);
    QCOMPARE(inFile.contains(QStringLiteral("unsaved")), saved);
}

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
