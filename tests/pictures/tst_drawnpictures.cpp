// The list draws exactly what it drew when every item held its picture at
// the file's size: the picture kept at the drawn size, drawn by the item
// delegate into its 32 x 32 rectangle, gives the same pixels at each device
// pixel ratio, in both view modes, pressed or not. Until a picture is in,
// its place stays empty.
#include "ItemListDelegate.h"
#include "items/ItemFactory.h"
#include "items/PictureService.h"
#include "roles.h"

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tvk::DrawnSize;
using tvk::ItemListDelegate;
using tvk::PictureService;
namespace roles = tvk::roles;

namespace {

const QColor untouched(0, 255, 0);
const QSize listCell(200, 46);
const QSize tile(43, 43);

// Detail that any other scaling shows: one-pixel stripes, a gradient, and
// see-through parts.
QImage detailedPicture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int stripe = (x + y / 3) % 2 ? 230 : 20;
            const int alpha = x < size.width() / 4 ? 90 : 255;
            image.setPixelColor(x, y, QColor(stripe, x * 255 / size.width(), y * 255 / size.height(), alpha));
        }
    return image;
}

} // namespace

class TestDrawnPictures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QImage render(ItemListDelegate& delegate, const QModelIndex& index, const QSize& cell, bool pressed, qreal dpr)
    {
        QImage image((cell + QSize(4, 4)) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(untouched);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(2, 2), cell);
        option.state = QStyle::State_Enabled;
        delegate._pressed = pressed ? QPersistentModelIndex(index) : QPersistentModelIndex();
        delegate.paint(&painter, option, index);
        return image;
    }

private Q_SLOTS:
    void samePixelsAsTheFullPicture_data()
    {
        QTest::addColumn<QSize>("file");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("iconMode");
        QTest::addColumn<bool>("pressed");
        for (const QSize file : {QSize(256, 256), QSize(100, 60), QSize(32, 32), QSize(20, 20)})
            for (const qreal ratio : {1.0, 2.0})
                for (const bool iconMode : {false, true})
                    for (const bool pressed : {false, true})
                        QTest::addRow("%dx%d, ratio %g, %s%s", file.width(), file.height(), ratio,
                                      iconMode ? "tile" : "row", pressed ? ", pressed" : "")
                            << file << ratio << iconMode << pressed;
    }

    void samePixelsAsTheFullPicture()
    {
        QFETCH(QSize, file);
        QFETCH(qreal, ratio);
        QFETCH(bool, iconMode);
        QFETCH(bool, pressed);
        const QString path = m_dir.filePath(QStringLiteral("%1x%2.png").arg(file.width()).arg(file.height()));
        QVERIFY(detailedPicture(file).save(path, "PNG"));

        auto pictures = std::make_shared<PictureService>(
            PictureService::Sources{[] { return QString(); }, [] { return QString(); }});
        pictures->setDrawnSize(DrawnSize{QSize(32, 32), ratio});
        QStandardItemModel model;
        // As items were built before: the picture at the file's size.
        auto* before = new QStandardItem;
        before->setData(QStringLiteral("Export Scene"), roles::name_role);
        before->setData(QStringLiteral("Writes the scene"), roles::description_role);
        before->setData(QPixmap(path), roles::icon_role);
        model.appendRow(before);
        tvk::ItemRecord record;
        record.name = QStringLiteral("Export Scene");
        record.description = QStringLiteral("Writes the scene");
        record.icon_path = path;
        model.appendRow(tvk::itemfactory::create(record, pictures));

        QListView view;
        view.setModel(&model);
        view.setViewMode(iconMode ? QListView::IconMode : QListView::ListMode);
        ItemListDelegate delegate(&view);
        const QSize cell = iconMode ? tile : listCell;
        const QModelIndex lazy = model.index(1, 0);

        // Not in yet: the place of the picture stays empty.
        const QImage waiting = render(delegate, lazy, cell, pressed, ratio);
        QVERIFY(!pictures->atHand(path));
        QTRY_VERIFY_WITH_TIMEOUT(pictures->atHand(path), 5000);

        const QImage expected = render(delegate, model.index(0, 0), cell, pressed, ratio);
        const QImage drawn = render(delegate, lazy, cell, pressed, ratio);
        QCOMPARE(drawn, expected);
        QVERIFY(waiting != expected);
    }
};

QTEST_MAIN(TestDrawnPictures)
#include "tst_drawnpictures.moc"
