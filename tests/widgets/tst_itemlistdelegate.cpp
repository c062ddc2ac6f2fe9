// Paints single items into images and checks the pixels that make up a row
// and a tile: colours, extents, the pressed shift and the icon fitting.

#include "ItemListDelegate.h"
#include "roles.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <memory>

using tvk::ItemListDelegate;
namespace roles = tvk::roles;

namespace {

// Nothing the delegate paints has this colour, so it marks untouched pixels.
const QColor untouched(0, 255, 0);
const QColor plain(160, 160, 180);
const QColor hovered(200, 200, 225);
const QColor pressedColor(225, 225, 225);
const QColor red(255, 0, 0);
// Where the cell lies in the image, so that painting relative to the image
// instead of the cell shows up.
const QPoint origin(7, 11);

QPixmap solidPixmap(const QSize& size, const QColor& color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// The non-background, non-untouched pixels inside a rectangle: text ink.
QRect inkBounds(const QImage& image, const QRect& area, const QColor& background)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != background && c != untouched)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

int darkestGrey(const QImage& image, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = qMin(darkest, image.pixelColor(x, y).red());
    return darkest;
}

} // namespace

class TestItemListDelegate : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QListView> view;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<ItemListDelegate> delegate;

    QModelIndex addItem(const QString& name, const QString& description, const QPixmap& icon)
    {
        auto* item = new QStandardItem;
        item->setData(name, roles::name_role);
        item->setData(description, roles::description_role);
        item->setData(icon, roles::icon_role);
        model->appendRow(item);
        return item->index();
    }

    QImage render(const QModelIndex& index, const QSize& cell, QStyle::State state = QStyle::State_Enabled,
                  qreal dpr = 1)
    {
        const QSize logical(cell.width() + origin.x() + 10, cell.height() + origin.y() + 10);
        QImage image(logical * dpr, QImage::Format_ARGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(untouched);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(origin, cell);
        option.state = state;
        delegate->paint(&painter, option, index);
        return image;
    }

    QColor at(const QImage& image, int x, int y) const { return image.pixelColor(origin.x() + x, origin.y() + y); }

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
        delegate.reset();
        view.reset();
        model.reset();
    }

    void constructorState()
    {
        QCOMPARE(delegate->view.data(), view.get());
        QCOMPARE(delegate->parent(), nullptr);
        QVERIFY(!delegate->_pressed.isValid());
        QCOMPARE(delegate->THUMB_WIDTH, 32);
        QCOMPARE(delegate->MARGIN, 5);
        QCOMPARE(delegate->PADDING, 3);
    }

    void sizeHintFollowsViewMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("list") << int(QListView::ListMode) << QSize(41, 46);
        QTest::newRow("icon") << int(QListView::IconMode) << QSize(43, 43);
    }

    void sizeHintFollowsViewMode()
    {
        QFETCH(int, mode);
        QFETCH(QSize, expected);
        const QModelIndex index = addItem(QStringLiteral("a rather long name"), QStringLiteral("d"),
                                          solidPixmap(QSize(256, 256), red));
        // Start in the other mode: the hint must follow the switch at once.
        view->setViewMode(mode == QListView::ListMode ? QListView::IconMode : QListView::ListMode);
        delegate->sizeHint(QStyleOptionViewItem(), index);
        view->setViewMode(QListView::ViewMode(mode));
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 500, 200);
        QCOMPARE(delegate->sizeHint(option, index), expected);
        QCOMPARE(delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()), expected);
    }

    void backgroundColour_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("mouseOver");
        QTest::addColumn<QColor>("expected");
        for (int mode : {int(QListView::ListMode), int(QListView::IconMode)}) {
            const char* name = mode == QListView::ListMode ? "list" : "icon";
            QTest::addRow("%s plain", name) << mode << false << false << plain;
            QTest::addRow("%s mouse over", name) << mode << false << true << hovered;
            QTest::addRow("%s pressed", name) << mode << true << false << pressedColor;
            QTest::addRow("%s pressed under the mouse", name) << mode << true << true << pressedColor;
        }
    }

    void backgroundColour()
    {
        QFETCH(int, mode);
        QFETCH(bool, pressed);
        QFETCH(bool, mouseOver);
        QFETCH(QColor, expected);
        view->setViewMode(QListView::ViewMode(mode));
        addItem(QStringLiteral("first"), QString(), QPixmap());
        const QModelIndex index = addItem(QStringLiteral("second"), QString(), QPixmap());
        if (pressed)
            delegate->_pressed = index;
        QStyle::State state = QStyle::State_Enabled;
        if (mouseOver)
            state |= QStyle::State_MouseOver;
        const QImage image = render(index, QSize(43, 43), state);
        QCOMPARE(at(image, 1, 1), expected);
        QCOMPARE(at(image, 36, 36), expected);
        QCOMPARE(at(image, 20, 20), expected); // no picture: nothing over the background
    }

    // Only row and column count, and only for a valid pressed index.
    void pressedMatchesRowAndColumn()
    {
        const QModelIndex first = addItem(QStringLiteral("first"), QString(), QPixmap());
        const QModelIndex second = addItem(QStringLiteral("second"), QString(), QPixmap());
        delegate->_pressed = first;
        QCOMPARE(at(render(second, QSize(43, 43)), 1, 1), plain);
        QCOMPARE(at(render(first, QSize(43, 43)), 1, 1), pressedColor);

        QStandardItemModel other;
        other.appendRow(new QStandardItem);
        other.appendRow(new QStandardItem);
        delegate->_pressed = other.index(1, 0);
        QCOMPARE(at(render(second, QSize(43, 43)), 1, 1), pressedColor);
    }

    // A row: rounded background over the height less 5 pixels, then a gap.
    void listRowGeometry()
    {
        view->setViewMode(QListView::ListMode);
        const QModelIndex index = addItem(QString(), QString(), solidPixmap(QSize(32, 32), red));
        const int width = 200;
        const QImage image = render(index, QSize(width, 46));

        for (int x : {1, 2, 36, 100, width - 2})
            QCOMPARE(at(image, x, 40), plain);
        for (int y : {2, 20, 39})
            QCOMPARE(at(image, 0, y), plain);
        // Rounded: the very corners stay free.
        QCOMPARE(at(image, 0, 0), untouched);
        QCOMPARE(at(image, width - 1, 0), untouched);
        QCOMPARE(at(image, 0, 40), untouched);
        // The gap: the last rows of the cell are never painted.
        for (int y = 42; y < 46; ++y)
            for (int x = 0; x < width; x += 7)
                QCOMPARE(at(image, x, y), untouched);
        // Nothing outside the cell.
        QCOMPARE(at(image, -1, 20), untouched);
        QCOMPARE(at(image, 20, -1), untouched);
        QCOMPARE(at(image, width + 1, 20), untouched);
    }

    // A tile: a 38 x 38 rounded square at the cell's top-left, nothing else,
    // however wide the cell and however long the name.
    void iconTileGeometryAndNoText()
    {
        view->setViewMode(QListView::IconMode);
        const QModelIndex index = addItem(QStringLiteral("A name that would run far to the right"),
                                          QStringLiteral("and a description below it"),
                                          solidPixmap(QSize(32, 32), red));
        const QSize cell(300, 46);
        const QImage image = render(index, cell);
        QCOMPARE(at(image, 1, 20), plain);
        QCOMPARE(at(image, 36, 20), plain);
        QCOMPARE(at(image, 20, 36), plain);
        QCOMPARE(at(image, 0, 0), untouched);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 39; x < cell.width(); ++x)
                QCOMPARE(at(image, x, y), untouched);
        for (int y = 39; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                QCOMPARE(at(image, x, y), untouched);
    }

    void iconRectangle_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("list") << int(QListView::ListMode);
        QTest::newRow("icon") << int(QListView::IconMode);
    }

    void iconRectangle()
    {
        QFETCH(int, mode);
        view->setViewMode(QListView::ViewMode(mode));
        const QModelIndex index = addItem(QString(), QString(), solidPixmap(QSize(32, 32), red));
        const QImage image = render(index, QSize(43, 46));
        QCOMPARE(at(image, 3, 3), red);
        QCOMPARE(at(image, 34, 34), red);
        QCOMPARE(at(image, 34, 3), red);
        QCOMPARE(at(image, 2, 3), plain);
        QCOMPARE(at(image, 3, 2), plain);
        QCOMPARE(at(image, 35, 34), plain);
        QCOMPARE(at(image, 34, 35), plain);
    }

    // While pressed, icon and texts move one pixel right and down; the
    // background stays where it was.
    void pressedShiftsIconAndTextOnly_data()
    {
        iconRectangle_data();
    }

    void pressedShiftsIconAndTextOnly()
    {
        QFETCH(int, mode);
        view->setViewMode(QListView::ViewMode(mode));
        const QModelIndex index = addItem(QStringLiteral("Build all"), QStringLiteral("runs the build"),
                                          solidPixmap(QSize(32, 32), red));
        const QSize cell(200, 46);
        const QImage normal = render(index, cell);
        delegate->_pressed = index;
        const QImage pressed = render(index, cell);

        QCOMPARE(at(pressed, 3, 3), pressedColor);
        QCOMPARE(at(pressed, 4, 4), red);
        QCOMPARE(at(pressed, 35, 35), red);
        QCOMPARE(at(pressed, 36, 35), pressedColor);

        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x)
                QCOMPARE(pressed.pixelColor(x, y) == untouched, normal.pixelColor(x, y) == untouched);

        if (mode == QListView::ListMode) {
            const QRect textArea(origin + QPoint(37, 2), QSize(cell.width() - 40, 38));
            const QRect before = inkBounds(normal, textArea, plain);
            const QRect after = inkBounds(pressed, textArea, pressedColor);
            QVERIFY(!before.isEmpty());
            QCOMPARE(after, before.translated(1, 1));
        }
    }

    // Name and description each sit in their own 16-pixel line, name in the
    // darker pen and in bold.
    void listTextLines()
    {
        view->setViewMode(QListView::ListMode);
        const QString text = QStringLiteral("MWMWMW");
        const QModelIndex index = addItem(text, text, QPixmap());
        const QImage image = render(index, QSize(300, 46));

        const QRect nameLine(origin + QPoint(38, 3), QSize(300 - 41, 16));
        const QRect descriptionLine(origin + QPoint(38, 22), QSize(300 - 41, 16));
        const QRect name = inkBounds(image, nameLine, plain);
        const QRect description = inkBounds(image, descriptionLine, plain);
        QVERIFY(!name.isEmpty());
        QVERIFY(!description.isEmpty());
        QVERIFY(name.left() >= nameLine.left() && name.left() <= nameLine.left() + 2);
        QVERIFY(description.left() >= descriptionLine.left() && description.left() <= descriptionLine.left() + 2);
        // Nothing between or around the lines.
        QVERIFY(inkBounds(image, QRect(origin + QPoint(0, 19), QSize(300, 3)), plain).isEmpty());
        QVERIFY(inkBounds(image, QRect(origin + QPoint(35, 0), QSize(3, 41)), plain).isEmpty());
        // Pen colours: the darkest ink is the pen itself.
        QCOMPARE(darkestGrey(image, nameLine), 60);
        QCOMPARE(darkestGrey(image, descriptionLine), 100);
        // The same text is wider in bold.
        QVERIFY2(name.width() > description.width(),
                 qPrintable(QStringLiteral("name %1 px, description %2 px").arg(name.width()).arg(description.width())));
    }

    // A row found in another preset names its preset at the right of the
    // name line, in the description's pen; a long name gives way to it.
    void presetNameAtTheRight()
    {
        view->setViewMode(QListView::ListMode);
        const QString longName = QString(QStringLiteral("W")).repeated(80);
        const QModelIndex plainRow = addItem(longName, QString(), QPixmap());
        const QModelIndex found = addItem(longName, QString(), QPixmap());
        // Letters with upright strokes, whose ink reaches the full pen.
        const QString preset = QStringLiteral("MWMW");
        model->setData(found, preset, roles::preset_name_role);
        const int width = 300;
        const QRect nameLine(origin + QPoint(38, 3), QSize(width - 41, 16));
        const QRect rightPart(origin + QPoint(width - 33, 3), QSize(30, 16));
        const QImage without = render(plainRow, QSize(width, 46));
        const QImage with = render(found, QSize(width, 46));
        // Without a preset the name's bold ink runs to the right edge.
        QCOMPARE(darkestGrey(without, rightPart), 60);
        // With one, the right end of the line is the preset name's lighter ink.
        QVERIFY(!inkBounds(with, rightPart, plain).isEmpty());
        const int presetWidth = QFontMetrics(QGuiApplication::font()).horizontalAdvance(preset);
        const QRect presetPart(origin + QPoint(width - 3 - presetWidth, 3), QSize(presetWidth, 16));
        QCOMPARE(darkestGrey(with, presetPart), 100);
        QVERIFY(inkBounds(with, nameLine, plain).right() >= rightPart.right() - 3);
        // The name still starts where it did.
        QCOMPARE(inkBounds(with, nameLine, plain).left(), inkBounds(without, nameLine, plain).left());
    }

    // Long texts are cut at the right edge of their rectangle.
    void longTextIsCut()
    {
        view->setViewMode(QListView::ListMode);
        const QString longText = QString(QStringLiteral("W")).repeated(80);
        const QModelIndex index = addItem(longText, longText, QPixmap());
        const int width = 120;
        const QImage image = render(index, QSize(width, 46));
        // The rows of the two lines; the rounded corners blend at the edges.
        const QRect beyond(origin + QPoint(width - 3, 3), QSize(3, 35));
        QVERIFY(inkBounds(image, beyond, plain).isEmpty());
        QVERIFY(!inkBounds(image, QRect(origin + QPoint(width - 12, 3), QSize(9, 16)), plain).isEmpty());
    }

    // A text too long for its line ends in an ellipsis: the row paints
    // exactly what it paints for the text cut to fit with one.
    void longTextEndsInEllipsis()
    {
        view->setViewMode(QListView::ListMode);
        const QString longText = QString(QStringLiteral("Wide name ")).repeated(12);
        const int width = 160;
        QFont bold = QGuiApplication::font();
        bold.setBold(true);
        const QString name = QFontMetrics(bold).elidedText(longText, Qt::ElideRight, width - 41);
        const QString description =
            QFontMetrics(QGuiApplication::font()).elidedText(longText, Qt::ElideRight, width - 41);
        QVERIFY(name.endsWith(QChar(0x2026)));
        QVERIFY(description.endsWith(QChar(0x2026)));
        const QModelIndex cut = addItem(longText, longText, QPixmap());
        const QModelIndex elided = addItem(name, description, QPixmap());
        QCOMPARE(render(cut, QSize(width, 46)), render(elided, QSize(width, 46)));
        // A text that fits is drawn whole.
        const QModelIndex shortText = addItem(QStringLiteral("Build"), QStringLiteral("builds"), QPixmap());
        QVERIFY(render(shortText, QSize(width, 46)) != render(elided, QSize(width, 46)));
    }

    // The tooltip gives the whole name and the description, in rows and in
    // tiles (which show no text at all).
    void toolTipGivesNameAndDescription()
    {
        const QString longText = QString(QStringLiteral("Wide name ")).repeated(12);
        const QModelIndex both = addItem(longText, QStringLiteral("what it does"), QPixmap());
        const QModelIndex nameOnly = addItem(QStringLiteral("Build"), QString(), QPixmap());
        QCOMPARE(ItemListDelegate::toolTipOf(both), longText + QStringLiteral("\nwhat it does"));
        QCOMPARE(ItemListDelegate::toolTipOf(nameOnly), QStringLiteral("Build"));
        for (const QListView::ViewMode mode : {QListView::ListMode, QListView::IconMode}) {
            view->setViewMode(mode);
            view->setItemDelegate(delegate.get());
            view->resize(200, 200);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            const QRect rect = view->visualRect(both);
            QHelpEvent event(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
            QVERIFY(QCoreApplication::sendEvent(view->viewport(), &event));
            QTRY_COMPARE(QToolTip::text(), longText + QStringLiteral("\nwhat it does"));
            QToolTip::hideText();
            view->setItemDelegate(nullptr);
        }
    }

    // A pinned item carries a mark on its icon's top right corner, in rows
    // and tiles; nothing else changes.
    void pinnedItemIsMarked_data()
    {
        iconRectangle_data();
    }

    void pinnedItemIsMarked()
    {
        QFETCH(int, mode);
        view->setViewMode(QListView::ViewMode(mode));
        const QModelIndex index = addItem(QStringLiteral("Build"), QStringLiteral("desc"),
                                          solidPixmap(QSize(32, 32), red));
        const QImage unpinned = render(index, QSize(200, 46));
        delegate->isPinned = [](const QModelIndex&) { return false; };
        QCOMPARE(render(index, QSize(200, 46)), unpinned);
        delegate->isPinned = [index](const QModelIndex& asked) { return asked == index; };
        const QImage pinned = render(index, QSize(200, 46));
        // The icon's corner: orange now, red before; its middle stays red.
        const QColor corner = at(pinned, 3 + 32 - 4, 3 + 3);
        QCOMPARE(at(unpinned, 3 + 32 - 4, 3 + 3), red);
        QVERIFY2(corner.red() > 150 && corner.green() > 70 && corner.green() < 150 && corner.blue() < 80,
                 qPrintable(corner.name()));
        QCOMPARE(at(pinned, 3 + 16, 3 + 20), red);
    }

    // Selection and focus give no feedback of their own.
    void selectionChangesNothing_data()
    {
        iconRectangle_data();
    }

    void selectionChangesNothing()
    {
        QFETCH(int, mode);
        view->setViewMode(QListView::ViewMode(mode));
        const QModelIndex index = addItem(QStringLiteral("Build"), QStringLiteral("desc"),
                                          solidPixmap(QSize(32, 32), red));
        const QImage plainImage = render(index, QSize(200, 46));
        const QImage selected = render(
            index, QSize(200, 46), QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus);
        QCOMPARE(selected, plainImage);
    }

    // A 256 x 64 picture of four vertical bands fills the whole 32 x 32 icon.
    void widePictureIsSqueezed()
    {
        QPixmap wide(256, 64);
        wide.fill(Qt::transparent);
        const QList<QColor> bands = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 0), QColor(0, 0, 0)};
        {
            QPainter p(&wide);
            for (int i = 0; i < bands.size(); ++i)
                p.fillRect(QRect(i * 64, 0, 64, 64), bands[i]);
        }
        const QModelIndex index = addItem(QString(), QString(), wide);
        const QImage image = render(index, QSize(43, 46));
        for (int i = 0; i < bands.size(); ++i) {
            const int x = 3 + i * 8 + 4;
            QCOMPARE(at(image, x, 4), bands[i]);
            QCOMPARE(at(image, x, 33), bands[i]);
        }
        QCOMPARE(at(image, 3, 3), bands.first());
        QCOMPARE(at(image, 34, 34), bands.last());
        QCOMPARE(at(image, 35, 20), plain);
    }

    // A high-resolution picture keeps every device pixel on a 2x screen.
    void highDpiPictureStaysCrisp_data()
    {
        QTest::addColumn<qreal>("pixmapRatio");
        QTest::newRow("picture at ratio 2") << qreal(2);
        QTest::newRow("picture at ratio 1, 64 pixels") << qreal(1);
    }

    void highDpiPictureStaysCrisp()
    {
        QFETCH(qreal, pixmapRatio);
        QImage checker(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                checker.setPixelColor(x, y, (x + y) % 2 ? Qt::black : Qt::white);
        QPixmap pixmap = QPixmap::fromImage(checker);
        pixmap.setDevicePixelRatio(pixmapRatio);
        const QModelIndex index = addItem(QString(), QString(), pixmap);
        const QImage image = render(index, QSize(43, 46), QStyle::State_Enabled, 2);
        const QPoint icon = (origin + QPoint(3, 3)) * 2;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                QCOMPARE(image.pixelColor(icon.x() + x, icon.y() + y), checker.pixelColor(x, y));
    }
};

QTEST_MAIN(TestItemListDelegate)
#include "tst_itemlistdelegate.moc"
