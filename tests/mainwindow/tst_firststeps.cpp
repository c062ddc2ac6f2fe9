// What a new user meets in the real window: an empty list that says what
// to do, a preset selector that looks like one, a way to a new preset, and
// pins that show.

#include "../itemcommands/WindowFixture.h"
#include "ItemListDelegate.h"
#include "RecordingDialogs.h"
#include "presets/PresetFile.h"
#include "presets/PresetSelector.h"
#include "search/PaletteSearch.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

const QString emptyHint = QStringLiteral("Drop files here, or right-click for Add Item");

// Pixels darker than the selector's own chrome within `area` of `widget`.
int darkPixels(QWidget* widget, const QRect& area)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(QPointF(x * ratio, y * ratio).toPoint())) < 110)
                ++dark;
        }
    return dark;
}

} // namespace

class TestFirstSteps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyListSaysWhatToDo();
    void selectorShowsItsArrowAndNoBlankRow();
    void newPresetIsEmptySavedAndOpen();
    void newPresetAsksBeforeDroppingChangesAndNeverReplaces();
    void pinnedItemShowsItsMark();
};

void TestFirstSteps::emptyListSaysWhatToDo()
{
    auto shown = windowWithItems({});
    tvk::tarvisk& w = *shown->window;
    tvk::DroppableListView* list = w.widgets().itemList;
    QCOMPARE(list->emptyText(), emptyHint);
    QCOMPARE(list->accessibleDescription(), emptyHint);
    // Painted: the list looks otherwise without it.
    const QImage withHint = list->viewport()->grab().toImage();
    list->setEmptyText(QString());
    const QImage without = list->viewport()->grab().toImage();
    list->setEmptyText(emptyHint);
    QVERIFY(withHint != without);

    // Items in the list: no hint. A filter that hides them all: the count
    // says so, not the hint.
    const tvk::ItemRecord r = testenv::record(QStringLiteral("Build"));
    w.itemsModel->appendRow(
        w.createItem(r.name, r.icon_path, r.language, r.program_type, r.program_path, r.program_code, r.description));
    QCOMPARE(list->emptyText(), QString());
    QTest::keyClicks(w.widgets().filter, QStringLiteral("zzz"));
    QCOMPARE(w.itemsProxyModel->rowCount(), 0);
    QCOMPARE(list->emptyText(), QString());
    w.widgets().filter->clear();
    w.closePreset();
    QCOMPARE(list->emptyText(), emptyHint);
}

void TestFirstSteps::selectorShowsItsArrowAndNoBlankRow()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& w = *shown->window;
    QComboBox* selector = w.widgets().presets;
    // The drop-down arrow is drawn at the right end.
    const QRect arrowArea(selector->width() - 20, 2, 18, selector->height() - 4);
    QVERIFY(darkPixels(selector, arrowArea) > 4);

    // The empty entry stays (it stands for no preset), but its row is not
    // in the list that drops down.
    auto* popupList = qobject_cast<QListView*>(selector->view());
    QVERIFY(popupList);
    QCOMPARE(selector->itemText(0), QString());
    QVERIFY(popupList->isRowHidden(0));
    for (int row = 1; row < selector->count(); ++row)
        QVERIFY(!popupList->isRowHidden(row));
    // Also after the list is made again, and with no preset open.
    testenv::writePreset(shown->presetFolder() + QStringLiteral("/more.tvk"), {testenv::record(QStringLiteral("m"))});
    w.buildPresetList();
    QVERIFY(popupList->isRowHidden(0));
    QVERIFY(!popupList->isRowHidden(selector->findText(QStringLiteral("more"))));
    w.actionClose();
    QCOMPARE(selector->currentIndex(), 0);
    QVERIFY(popupList->isRowHidden(0));
}

void TestFirstSteps::newPresetIsEmptySavedAndOpen()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& w = *shown->window;
    RecordingDialogs dialogs;
    dialogs.menuChoices.enqueue(QStringLiteral("New Preset..."));
    dialogs.texts.enqueue(QStringLiteral("shots"));
    w.itemContextMenu(emptySpot(w));

    const QList<RecordingDialogs::Shown> menus = dialogs.ofKind(QStringLiteral("menu"));
    QCOMPARE(menus.size(), 1);
    // After the preset entries the window always had.
    const QStringList entries = menus[0].menuEntries;
    QVERIFY(entries.indexOf(QStringLiteral("New Preset...")) > entries.indexOf(QStringLiteral("Save Preset As")));
    const QList<RecordingDialogs::Shown> asked = dialogs.ofKind(QStringLiteral("getText"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("New Preset"));
    QCOMPARE(asked[0].text, QStringLiteral("Preset name"));

    const QString file = shown->presetFolder() + QStringLiteral("/shots.tvk");
    QCOMPARE(testenv::readFile(file), QByteArray("[]"));
    QCOMPARE(w.widgets().presets->currentText(), QStringLiteral("shots"));
    QCOMPARE(w.preset, std::optional<QString>(file));
    QCOMPARE(w.itemsModel->rowCount(), 0);
    QVERIFY(!w.modified);
    QCOMPARE(w.widgets().itemList->emptyText(), emptyHint);
}

void TestFirstSteps::newPresetAsksBeforeDroppingChangesAndNeverReplaces()
{
    auto shown = testenv::showWindow();
    tvk::tarvisk& w = *shown->window;
    const QString sample = shown->presetFolder() + QStringLiteral("/sample.tvk");
    const QByteArray sampleBytes = testenv::readFile(sample);
    RecordingDialogs dialogs;
    // A name in use: refused, nothing closed or written.
    dialogs.menuChoices.enqueue(QStringLiteral("New Preset..."));
    dialogs.texts.enqueue(QStringLiteral("sample"));
    w.itemContextMenu(emptySpot(w));
    QCOMPARE(dialogs.ofKind(QStringLiteral("critical")).size(), 1);
    QCOMPARE(testenv::readFile(sample), sampleBytes);
    QCOMPARE(w.preset, std::optional<QString>(sample));

    // Unsaved changes: asked first; Cancel keeps them and makes nothing.
    w.setModified(true);
    dialogs.menuChoices.enqueue(QStringLiteral("New Preset..."));
    dialogs.texts.enqueue(QStringLiteral("fresh"));
    dialogs.answers.enqueue(QMessageBox::Cancel);
    w.itemContextMenu(emptySpot(w));
    QCOMPARE(dialogs.ofKind(QStringLiteral("question")).size(), 1);
    QCOMPARE(dialogs.ofKind(QStringLiteral("question"))[0].title, QStringLiteral("Modified"));
    QVERIFY(!QFileInfo::exists(shown->presetFolder() + QStringLiteral("/fresh.tvk")));
    QVERIFY(w.modified);
    QCOMPARE(w.preset, std::optional<QString>(sample));
    w.setModified(false);
}

void TestFirstSteps::pinnedItemShowsItsMark()
{
    QTemporaryDir data;
    ScopedEnv dataHome("XDG_DATA_HOME", data.path());
    auto shown = testenv::showWindow();
    tvk::tarvisk& w = *shown->window;
    auto* delegate = qobject_cast<tvk::ItemListDelegate*>(w.widgets().itemList->itemDelegate());
    QVERIFY(delegate && delegate->isPinned);
    const QModelIndex first = w.itemsProxyModel->index(0, 0);
    const QModelIndex second = w.itemsProxyModel->index(1, 0);
    QVERIFY(!delegate->isPinned(first));
    RecordingDialogs dialogs;
    dialogs.menuChoices.enqueue(QStringLiteral("Pin"));
    w.itemContextMenu(w.widgets().itemList->visualRect(first).center());
    QVERIFY(delegate->isPinned(first));
    QVERIFY(!delegate->isPinned(second));
    // Painted on the row: the icon's top right corner wears the mark.
    const QRect row = w.widgets().itemList->visualRect(first);
    const QImage image = w.widgets().itemList->viewport()->grab().toImage();
    const QColor corner =
        image.pixelColor((row.topLeft() + QPoint(3 + 32 - 4, 3 + 3)) * image.devicePixelRatio());
    QVERIFY2(corner.red() > 150 && corner.green() > 70 && corner.green() < 150 && corner.blue() < 80,
             qPrintable(corner.name()));
}

QTEST_MAIN(TestFirstSteps)
#include "tst_firststeps.moc"
