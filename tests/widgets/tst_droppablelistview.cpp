// Drives the item list with synthesized mouse and drag-and-drop events, on a
// small shown window, and checks what it reports and what it leaves alone.

#include "DragSimulation.h"
#include "DroppableListView.h"
#include "ItemListDelegate.h"
#include "roles.h"

#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using tvk::DroppableListView;
using tvk::DroppedData;
using tvk::ItemListDelegate;

// Lets the list travel in a QVariant, which the test data column of this type and QFETCH need.
Q_DECLARE_METATYPE(DroppedData)

namespace {

// Exposes the item view's interaction state.
class ProbeView : public DroppableListView {
public:
    using DroppableListView::DroppableListView;
    // state() is protected in QAbstractItemView, so a test can read it only through a subclass.
    bool dragging() const { return state() == DraggingState; }
    bool idle() const { return state() == NoState; }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on to the widget, so counting does not stop the painting.
        return false;
    }
};

// Releases a button over `pos` of the viewport and tells whether any widget
// took the release. Sent by hand rather than through QTest, which does not
// tell an ignored release from a handled one.
bool release(QWidget* viewport, Qt::MouseButton button, const QPoint& pos)
{
    // The released button is named as the cause, while the set of buttons still held is empty
    // after it.
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), button,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
    // An ignored mouse event is offered to the parent widgets in turn, so false means that none of
    // them up to the window took it.
    return event.isAccepted();
}

// Builds the expected list for a drop of files: one "file" entry per path, in the given order.
DroppedData files(const QStringList& paths)
{
    DroppedData items;
    for (const QString& path : paths)
        items.append({QStringLiteral("file"), path});
    return items;
}

} // namespace

// Runs each test on a window, view, model and delegate of its own, made in init() and taken down
// in cleanup(). The rows are "one" to "four", so a test can tell from a name or a row number which
// item it acted on. Mouse events go straight to the viewport in its coordinates; drags start from
// window coordinates.
class TestDroppableListView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    // Owned by the window, which deletes it; valid from init() until cleanup() resets the window.
    ProbeView* view = nullptr;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<ItemListDelegate> delegate;
    // Holds one entry per itemDropped signal, so its size counts the signals and not the dropped
    // files.
    QList<DroppedData> drops;

    // Asks the view anew on each call, so the point follows mode switches and removed rows.
    QPoint centerOf(int row) const { return view->visualRect(model->index(row, 0)).center(); }
    // Four pixels in from the bottom right corner. Four rows of 46 pixels take about 184 of a
    // window 400 high, and four tiles of 43 about 172 of its width, so no item reaches this point.
    QPoint emptySpace() const { return QPoint(view->viewport()->width() - 4, view->viewport()->height() - 4); }
    // The drag helpers look up their target from the window, whose layout and the view's frame lie
    // between its origin and the viewport's.
    QPoint inWindow(const QPoint& viewportPos) const { return view->viewport()->mapTo(window.get(), viewportPos); }

    // The caller owns the returned object.
    QMimeData* fileDrag() const
    {
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/work/tool.bat"))});
        return mime;
    }

    void switchModes(const QList<int>& modes, bool throughBase)
    {
        for (int mode : modes) {
            // The property is written through QListView's own setter, which is not virtual, so a
            // setter of the same name in a subclass would be passed by.
            if (throughBase)
                view->setProperty("viewMode", mode);
            else
                view->setViewMode(QListView::ViewMode(mode));
        }
        // Run once after the last switch, so that pending layout work is done before a test asks
        // for item positions.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        view = new ProbeView(window.get());
        layout->addWidget(view);
        model = std::make_unique<QStandardItemModel>();
        for (const char* name : {"one", "two", "three", "four"}) {
            // The model takes ownership of the item when it is appended.
            auto* item = new QStandardItem;
            item->setData(QString::fromLatin1(name), tvk::roles::name_role);
            model->appendRow(item);
        }
        view->setModel(model.get());
        view->setUniformItemSizes(true);
        delegate = std::make_unique<ItemListDelegate>(view);
        view->setItemDelegate(delegate.get());
        drops.clear();
        // The connection ends with the view, so nothing is left to undo between tests.
        connect(view, &DroppableListView::itemDropped, this, [this](const DroppedData& items) { drops.append(items); });
        window->resize(320, 400);
        window->show();
        // Painting and item positions depend on a window that is really shown; a timeout here
        // fails the test before its body runs.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        // The view owns neither delegate nor model, so both are detached while all three exist.
        // Resetting the window then deletes the view, and the other two can go after it.
        view->setItemDelegate(nullptr);
        view->setModel(nullptr);
        window.reset();
        delegate.reset();
        model.reset();
    }

    void constructorConnectsPressed()
    {
        QVERIFY(view->acceptDrops());
        QVERIFY(!delegate->_pressed.isValid());
        // Emitting the signal directly checks the connection alone, without the view's mouse
        // handling.
        Q_EMIT view->pressed(model->index(2, 0));
        QCOMPARE(delegate->_pressed, QPersistentModelIndex(model->index(2, 0)));
    }

    void dropReportsData_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<DroppedData>("expected");

#ifdef Q_OS_WIN
        // URLs carry forward slashes, while the reported path is expected with the platform's own
        // separators; elsewhere the two forms are the same.
        const QString tool = QStringLiteral("C:/work/tool.bat");
        const QString toolNative = QStringLiteral("C:\\work\\tool.bat");
        const QString notes = QStringLiteral("C:/work/notes.py");
        const QString notesNative = QStringLiteral("C:\\work\\notes.py");
#else
        const QString tool = QStringLiteral("/work/tool.bat");
        const QString toolNative = tool;
        const QString notes = QStringLiteral("/work/notes.py");
        const QString notesNative = notes;
#endif
        QTest::newRow("one file") << QList<QUrl>{QUrl::fromLocalFile(tool)} << QString() << files({toolNative});
        QTest::newRow("files in URL order") << QList<QUrl>{QUrl::fromLocalFile(notes), QUrl::fromLocalFile(tool)}
                                            << QString() << files({notesNative, toolNative});
        QTest::newRow("files with text: only files")
            << QList<QUrl>{QUrl::fromLocalFile(tool), QUrl::fromLocalFile(notes)} << QStringLiteral("some text")
            << files({toolNative, notesNative});
        // A URL that is not a local file has no local path, yet it still gives a "file" entry,
        // with an empty path.
        QTest::newRow("web link: empty path")
            << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.bat"))} << QString() << files({QString()});
        // The slash, the line break and the trailing blank show that text is neither converted
        // like a path nor trimmed.
        QTest::newRow("text: one code entry, unchanged")
            << QList<QUrl>{} << QStringLiteral("echo a/b\r\n  dir C:\\x ")
            << DroppedData{{QStringLiteral("code"), QStringLiteral("echo a/b\r\n  dir C:\\x ")}};
    }

    // Each drop gives exactly one signal with the whole list.
    void dropReportsData()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(DroppedData, expected);

        QMimeData mime;
        // A format is set only when the row has data for it, so the text row carries no URL list
        // at all.
        if (!urls.isEmpty())
            mime.setUrls(urls);
        if (!text.isEmpty())
            mime.setText(text);

        const dragsim::Result result = dragsim::dragAndDrop(window.get(), inWindow(centerOf(1)), &mime);
        // Either may be the target, depending on which of the two accepts drops; the helper climbs
        // from the viewport towards the window.
        QVERIFY(result.target == view || result.target == view->viewport());
        QVERIFY(result.enterAccepted);
        QVERIFY(result.moveAccepted);
        QCOMPARE(drops.size(), 1);
        QCOMPARE(drops.first(), expected);
        // The drop lands on an item, where an item model could take the data in itself; the row
        // count shows that it did not.
        QCOMPARE(model->rowCount(), 4);
    }

    // Data that is neither files nor text nor anything the item model takes
    // is refused on entry, so it is never dropped.
    void unknownDataIsRefused()
    {
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-something-else"), "data");
        const dragsim::Result result = dragsim::dragAndDrop(window.get(), inWindow(centerOf(1)), &mime);
        QVERIFY(result.target == view || result.target == view->viewport());
        QVERIFY(!result.enterAccepted);
        QVERIFY(drops.isEmpty());
    }

    // Drops work over items and over empty space, whatever mode switches came
    // before, also when the mode was set through the base class's property.
    void dropsSurviveModeSwitches_data()
    {
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<bool>("throughBase");
        // The enum values are held as int to fit the QList<int> column.
        const int list = QListView::ListMode;
        const int icon = QListView::IconMode;
        QTest::newRow("fresh") << QList<int>{} << false;
        QTest::newRow("list") << QList<int>{list} << false;
        QTest::newRow("icon") << QList<int>{icon} << false;
        QTest::newRow("list, icon, list") << QList<int>{list, icon, list} << false;
        QTest::newRow("icon, list, icon, list, icon, list") << QList<int>{icon, list, icon, list, icon, list} << false;
        QTest::newRow("base: icon, list") << QList<int>{icon, list} << true;
        QTest::newRow("base: icon") << QList<int>{icon} << true;
    }

    // QListView's own mode switch also sets whether its viewport accepts drops, on for movable
    // items and off for static ones. The state after a switch therefore depends on the mode, which
    // is why several orders are tried.
    void dropsSurviveModeSwitches()
    {
        QFETCH(QList<int>, modes);
        QFETCH(bool, throughBase);
        switchModes(modes, throughBase);
        const std::unique_ptr<QMimeData> mime(fileDrag());
        // The positions are computed after the switch, so they belong to the final mode.
        for (const QPoint& pos : {centerOf(0), centerOf(3), emptySpace()}) {
            const dragsim::Result result = dragsim::dragAndDrop(window.get(), inWindow(pos), mime.get());
            QVERIFY(result.target == view || result.target == view->viewport());
            QVERIFY(result.enterAccepted);
            QVERIFY(result.moveAccepted);
        }
        // One signal for each of the three positions.
        QCOMPARE(drops.size(), 3);
        QCOMPARE(model->rowCount(), 4);
    }

    // Rows span the view and tiles are 43 x 43 right after each switch.
    void layoutFollowsModeSwitches()
    {
        view->setViewMode(QListView::IconMode);
        QCoreApplication::processEvents();
        // The 32-pixel icon has 3 pixels of padding on both sides and a 5-pixel margin after it:
        // 32 + 6 + 5 = 43.
        QCOMPARE(view->visualRect(model->index(1, 0)).size(), QSize(43, 43));
        view->setViewMode(QListView::ListMode);
        QCoreApplication::processEvents();
        const QRect row = view->visualRect(model->index(1, 0));
        // Two 16-pixel text lines with 3 pixels above, between and below them, and a 5-pixel gap
        // to the next row: 32 + 9 + 5 = 46.
        QCOMPARE(row.height(), 46);
        QCOMPARE(row.width(), view->viewport()->width());
    }

    // Tiles are never dragged away: such a drag could end as a move in
    // another program, which would take the rows out of the model.
    void tilesAreNotDraggable()
    {
        // QListView makes items movable in icon mode and turns dragging on with that, so the flag
        // is checked after each switch.
        view->setViewMode(QListView::IconMode);
        QVERIFY(!view->dragEnabled());
        view->setViewMode(QListView::ListMode);
        QVERIFY(!view->dragEnabled());
    }

    // Data of the item model's own kind (neither files nor text) is taken on
    // by the base class during the drag. The drop reports an empty list,
    // moves nothing and does not leave the view in its dragging state.
    void foreignDropLeavesNoDragState()
    {
        // The model hands over ownership of the data it creates.
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(0, 0)}));
        QVERIFY(!mime->hasUrls() && !mime->hasText());
        const QPoint pos = inWindow(centerOf(2));
        // The events are sent by hand here, because the state has to be checked between the enter
        // and the drop.
        QWidget* target = dragsim::dropTarget(window.get(), pos);
        QVERIFY(target);
        const QPoint local = target->mapFrom(window.get(), pos);
        QDragEnterEvent enter(local, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::CopyAction);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(view->dragging());

        QDropEvent drop(QPointF(local), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::CopyAction);
        QCoreApplication::sendEvent(target, &drop);
        QCOMPARE(drops.size(), 1);
        QVERIFY(drops.first().isEmpty());
        QVERIFY(view->idle());
        QCOMPARE(model->rowCount(), 4);
        // With the row count unchanged, the first row still being "one" shows that the dragged
        // item was not moved or overwritten.
        QCOMPARE(model->index(0, 0).data(tvk::roles::name_role).toString(), QStringLiteral("one"));
    }

    // A press shows the pressed look at once; the release clears it and
    // runs the item.
    void pressAndReleaseOnItem()
    {
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        PaintCounter paints;
        view->viewport()->installEventFilter(&paints);

        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centerOf(1));
        QCOMPARE(delegate->_pressed, QPersistentModelIndex(model->index(1, 0)));
        QVERIFY2(paints.count > 0, "the pressed look must be painted before the event loop runs again");
        // One pixel below the item's top edge lies above the name line, which starts at 3, or 4
        // while pressed, so the sample is pure background.
        QCOMPARE(view->viewport()->grab().toImage().pixelColor(centerOf(1).x(), view->visualRect(model->index(1, 0)).top() + 1),
                 QColor(225, 225, 225));

        // The press and the grab caused paints of their own; from zero, the count belongs to the
        // release.
        paints.count = 0;
        QVERIFY(release(view->viewport(), Qt::LeftButton, centerOf(1)));
        QVERIFY(!delegate->_pressed.isValid());
        QVERIFY(paints.count > 0);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().value<QModelIndex>(), model->index(1, 0));
    }

    void rightPressIsIgnoredEntirely()
    {
        // This clears the current index too, so an item showing up as selected or current below
        // can come only from the right press.
        view->selectionModel()->clear();
        QSignalSpy pressed(view, &QAbstractItemView::pressed);
        QSignalSpy clicked(view, &QAbstractItemView::clicked);

        QTest::mousePress(view->viewport(), Qt::RightButton, {}, centerOf(2));
        QCOMPARE(pressed.size(), 0);
        QVERIFY(!delegate->_pressed.isValid());
        QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!view->currentIndex().isValid());

        // The release is left alone as well, so no widget takes it.
        QVERIFY(!release(view->viewport(), Qt::RightButton, centerOf(2)));
        QCOMPARE(clicked.size(), 0);
        QVERIFY(view->selectionModel()->selectedIndexes().isEmpty());
    }

    // A right press while an item is held changes nothing either.
    void rightPressDuringLeftPressKeepsPressedItem()
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centerOf(0));
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, centerOf(2));
        QCOMPARE(delegate->_pressed, QPersistentModelIndex(model->index(0, 0)));
        // Without the filtering of buttons, the base class would make row 2 current on the second
        // press.
        QCOMPARE(view->currentIndex(), model->index(0, 0));
    }

    void releaseWithoutPressIsIgnored_data()
    {
        QTest::addColumn<bool>("pressOnItem");
        QTest::addColumn<bool>("releaseOnItem");
        QTest::newRow("empty space, released there") << false << false;
        QTest::newRow("empty space, released on an item") << false << true;
    }

    void releaseWithoutPressIsIgnored()
    {
        QFETCH(bool, releaseOnItem);
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, emptySpace());
        QVERIFY(!delegate->_pressed.isValid());
        // What counts is the item held since the press: with none held, a release is ignored even
        // when it lies over an item.
        QVERIFY(!release(view->viewport(), Qt::LeftButton, releaseOnItem ? centerOf(1) : emptySpace()));
        QCOMPARE(clicked.size(), 0);
    }

    void releaseOverAnotherItemRunsNothing()
    {
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centerOf(0));
        QVERIFY(delegate->_pressed.isValid());
        // The release is taken because an item was held, but it runs nothing, as row 2 is not the
        // row 0 that was pressed.
        QVERIFY(release(view->viewport(), Qt::LeftButton, centerOf(2)));
        QVERIFY(!delegate->_pressed.isValid());
        QCOMPARE(clicked.size(), 0);
    }

    // Press, release, double-click, release: the item runs once.
    void doubleClickRunsOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("list") << int(QListView::ListMode);
        QTest::newRow("icon") << int(QListView::IconMode);
    }

    void doubleClickRunsOnce()
    {
        QFETCH(int, mode);
        view->setViewMode(QListView::ViewMode(mode));
        QCoreApplication::processEvents();
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        const QPoint pos = centerOf(1);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pos);
        QVERIFY(release(view->viewport(), Qt::LeftButton, pos));
        QCOMPARE(clicked.size(), 1);
        // The second click comes as a double-click event instead of a press. It leaves no item
        // held, so the release after it is ignored and the count stays at 1.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
        QVERIFY(!delegate->_pressed.isValid());
        QVERIFY(!release(view->viewport(), Qt::LeftButton, pos));
        QCOMPARE(clicked.size(), 1);
    }

    // The pressed item stays the same item when rows move under it, and is
    // forgotten when its row goes.
    void pressedItemFollowsModelChanges()
    {
        // Row 2 is "three". Removing row 0 shifts it to row 1, and the persistent index moves
        // along; removing row 1 then takes "three" itself and makes the index invalid.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centerOf(2));
        model->removeRow(0);
        QCOMPARE(delegate->_pressed.data(tvk::roles::name_role).toString(), QStringLiteral("three"));
        model->removeRow(1);
        QVERIFY(!delegate->_pressed.isValid());
        QSignalSpy clicked(view, &QAbstractItemView::clicked);
        // Only "two" and "four" are left, so this point lies on "four", which was never pressed.
        QVERIFY(!release(view->viewport(), Qt::LeftButton, centerOf(1)));
        QCOMPARE(clicked.size(), 0);
    }
};

// Creates the application object and runs each private slot as a test, with init() and cleanup()
// around it; a slot ending in _data supplies the rows for the test it is named after.
QTEST_MAIN(TestDroppableListView)
#include "tst_droppablelistview.moc"
