// The frame that the delegate draws around the list's current item: on the
// edges of the item's own background, nowhere else, and on no other item.

#include "ItemListDelegate.h"
#include "roles.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

using tvk::ItemListDelegate;
namespace roles = tvk::roles;

namespace {

// Differs from both the frame and the icon colour, so a pixel that nobody painted can be told from
// either.
const QColor untouched(0, 255, 0);
// Has to equal the colour the delegate draws with; a change there needs the same change here.
const QColor frameColor(40, 80, 190);
const QColor red(255, 0, 0);
// The cell does not start at (0, 0), so painting that ignores the cell's position ends up in the
// wrong place and is noticed.
const QPoint origin(7, 11);

} // namespace

// Compares pictures of the same cell painted with and without a current item. The delegate is
// called directly, so neither focus nor a visible window plays a part.
class TestFocusFrame : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QListView> view;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<ItemListDelegate> delegate;

    QModelIndex addItem(const QString& name)
    {
        // Ownership passes to the model in appendRow(). The index can be taken only after that,
        // since an item outside a model has none.
        auto* item = new QStandardItem;
        QPixmap icon(32, 32);
        icon.fill(red);
        item->setData(name, roles::name_role);
        item->setData(QStringLiteral("about ") + name, roles::description_role);
        item->setData(icon, roles::icon_role);
        model->appendRow(item);
        return item->index();
    }

    QImage render(const QModelIndex& index, const QSize& cell, qreal dpr)
    {
        // Leaves a margin around the cell so that painting outside it stays visible. A 200 × 46
        // cell gives 217 × 67 logical pixels, or 434 × 134 device pixels at ratio 2.
        const QSize logical(cell.width() + origin.x() + 10, cell.height() + origin.y() + 10);
        QImage image(logical * dpr, QImage::Format_ARGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(untouched);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(origin, cell);
        // Neither selection, hover nor focus is set, so a difference between two renderings of a
        // cell can come only from the delegate's own current index.
        option.state = QStyle::State_Enabled;
        delegate->paint(&painter, option, index);
        return image;
    }

    // A logical point of the cell, read at the image's own resolution.
    static QColor at(const QImage& image, int x, int y)
    {
        const qreal dpr = image.devicePixelRatio();
        // With ratio 2 the cell's corner (0, 0) is read at pixel (14, 22), which is the origin (7,
        // 11) doubled.
        return image.pixelColor(qRound((origin.x() + x) * dpr), qRound((origin.y() + y) * dpr));
    }

private Q_SLOTS:
    void init()
    {
        view = std::make_unique<QListView>();
        model = std::make_unique<QStandardItemModel>();
        view->setModel(model.get());
        delegate = std::make_unique<ItemListDelegate>(view.get());
    }

    void cleanup()
    {
        // The delegate was built with a pointer to the view, and the view points to the model, so
        // they are destroyed in that order.
        delegate.reset();
        view.reset();
        model.reset();
    }

    void frameLiesOnTheBackgroundEdges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QRect>("background");
        QTest::addColumn<qreal>("dpr");
        // The background is smaller than its cell: a row leaves 5 pixels free below, and a tile
        // leaves 5 below and 5 to the right. A frame along the cell's border would therefore be
        // wrong.
        const QRect row(0, 0, 200, 41);
        const QRect tile(0, 0, 38, 38);
        QTest::newRow("row") << int(QListView::ListMode) << QSize(200, 46) << row << 1.0;
        QTest::newRow("tile") << int(QListView::IconMode) << QSize(43, 43) << tile << 1.0;
        QTest::newRow("row, high DPI") << int(QListView::ListMode) << QSize(200, 46) << row << 2.0;
        QTest::newRow("tile, high DPI") << int(QListView::IconMode) << QSize(43, 43) << tile << 2.0;
    }

    void frameLiesOnTheBackgroundEdges()
    {
        QFETCH(int, mode);
        QFETCH(QSize, cell);
        QFETCH(QRect, background);
        QFETCH(qreal, dpr);
        view->setViewMode(QListView::ViewMode(mode));
        const QModelIndex framed = addItem(QStringLiteral("Build"));
        const QModelIndex other = addItem(QStringLiteral("Clean"));
        // Both cells are painted before a current item is set; these pictures are the reference
        // for everything after.
        const QImage plainFramed = render(framed, cell, dpr);
        const QImage plainOther = render(other, cell, dpr);

        delegate->_current = framed;
        const QImage withFrame = render(framed, cell, dpr);
        QCOMPARE(render(other, cell, dpr), plainOther);

        // Every changed pixel lies inside the background, and the inside
        // (icon and texts) stays as it was.
        const QRect inImage(QPointF(origin + background.topLeft()).toPoint() * dpr, background.size() * dpr);
        // For the row at ratio 2 the permitted area starts at pixel (14, 22) and covers 400 × 82
        // device pixels.
        for (int y = 0; y < withFrame.height(); ++y)
            for (int x = 0; x < withFrame.width(); ++x) {
                if (withFrame.pixelColor(x, y) != plainFramed.pixelColor(x, y))
                    QVERIFY2(inImage.contains(x, y), qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));
            }
        const QPoint middle = background.center();
        // QRect's right() and bottom() are the last pixels inside, 199 and 40 for the row, so
        // these four points lie on the background's outermost lines.
        QCOMPARE(at(withFrame, background.left(), middle.y()), frameColor);
        QCOMPARE(at(withFrame, background.right(), middle.y()), frameColor);
        QCOMPARE(at(withFrame, middle.x(), background.top()), frameColor);
        QCOMPARE(at(withFrame, middle.x(), background.bottom()), frameColor);
        // The middle of the 32-pixel icon, which starts 3 pixels inside the background.
        QCOMPARE(at(withFrame, 3 + 16, 3 + 16), red);
        // Two pixels in from the edge the picture is unchanged, so the frame is a thin line and
        // does not fill the background.
        QCOMPARE(at(withFrame, background.left() + 2, middle.y()), at(plainFramed, background.left() + 2, middle.y()));
    }

    void noFrameWithoutKeyboardCurrent()
    {
        const QModelIndex index = addItem(QStringLiteral("Build"));
        const QImage before = render(index, QSize(200, 46), 1);
        delegate->_current = index;
        // A default-constructed persistent index is invalid and matches no row. Setting and then
        // clearing the current item must leave no trace in the painting.
        delegate->_current = QPersistentModelIndex();
        QCOMPARE(render(index, QSize(200, 46), 1), before);
    }
};

QTEST_MAIN(TestFocusFrame)
#include "tst_focusframe.moc"
