// The fair floor of the start-up benchmark: what the palette shows at start,
// written by hand as a plain Qt program would be, with none of the product's
// code: the same widgets built in code (no UI file loader), the same style
// sheet, and the sample preset's items with their pictures, drawn as the
// palette draws them. Whatever tarvisk spends beyond this is its own.
//   tvk_fair_floor [PRESET ROOT]
// Reads <root>/Standalone/sample.tvk, else the package's sample. Runs until
// killed; the timer ends it once the first paint has been seen.
// Built as tvk_shape_floor (TVK_SHAPE_FLOOR) it also pays what the palette's
// shape costs any implementation of it: the product's libraries and those
// they need loaded at start (none of their code run), and the filter proxy
// model between the items and the view.
#include "FloorItemDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef TVK_RESOURCE_DIR
#define TVK_RESOURCE_DIR ""
#endif

namespace {

const QString resources = QStringLiteral(TVK_RESOURCE_DIR);

// As a PNG, without asking the image plugins whether they know the file
// better: that would load every one of them.
QPixmap picture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString presetFolder(const QString& root)
{
    const QString seeded = root + QStringLiteral("/Standalone");
    if (QFile::exists(seeded + QStringLiteral("/sample.tvk")))
        return seeded;
    return resources + QStringLiteral("/sample preset/Standalone");
}

void addItems(QStandardItemModel& model, const QString& folder)
{
    const QJsonArray items = QJsonDocument::fromJson(fileBytes(folder + QStringLiteral("/sample.tvk"))).array();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        auto* row = new QStandardItem;
        row->setData(item.value(QStringLiteral("name")).toString(), FloorItemDelegate::NameRole);
        row->setData(item.value(QStringLiteral("description")).toString(), FloorItemDelegate::DescriptionRole);
        QString icon = item.value(QStringLiteral("icon_path")).toString();
        if (icon.startsWith(QLatin1Char('.')))
            icon = folder + icon.mid(1);
        const QPixmap shown = picture(icon);
        row->setData(shown.width() > FloorItemDelegate::thumb
                         ? shown.scaled(FloorItemDelegate::thumb, FloorItemDelegate::thumb)
                         : shown,
                     FloorItemDelegate::PictureRole);
        row->setToolTip(row->data(FloorItemDelegate::NameRole).toString());
        model.appendRow(row);
    }
}

QToolButton* displayButton(const QString& name, const QString& icon)
{
    auto* button = new QToolButton;
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setIcon(QIcon(picture(resources + QLatin1Char('/') + icon)));
    return button;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::homePath();
    const QString folder = presetFolder(root);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("tarvisk"));
    window.setWindowIcon(QIcon(picture(resources + QStringLiteral("/tarvisk.png"))));
    window.resize(340, 520);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);

    auto* presets = new QComboBox;
    presets->setToolTip(QStringLiteral("Preset"));
    QStringList names{QString()};
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.tvk")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    presets->addItems(names);
    presets->setCurrentIndex(static_cast<int>(names.indexOf(QStringLiteral("sample"))));
    column->addWidget(presets);

    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(4);
    auto* filter = new QLineEdit;
    filter->setPlaceholderText(QStringLiteral("Filter (regular expression)"));
    filterRow->addWidget(filter);
    // The result count (empty until the filter holds text) and the matching
    // mode's button.
    filterRow->addWidget(new QLabel);
    auto* matching = new QToolButton;
    matching->setText(QStringLiteral(".*"));
    matching->setToolTip(QStringLiteral("Regular expression (Alt+R)"));
    matching->setAccessibleName(QStringLiteral("Regular expression"));
    matching->setCheckable(true);
    matching->setChecked(true);
    matching->setAutoRaise(true);
    filterRow->addWidget(matching);
    QToolButton* icons = displayButton(QStringLiteral("Icons"), QStringLiteral("icon_tile.png"));
    QToolButton* list = displayButton(QStringLiteral("List"), QStringLiteral("icon_list.png"));
    list->setChecked(true);
    filterRow->addWidget(icons);
    filterRow->addWidget(list);
    column->addLayout(filterRow);

    auto* view = new QListView;
    view->setObjectName(QStringLiteral("itemList"));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragDropMode(QAbstractItemView::DropOnly);
    view->setResizeMode(QListView::Adjust);
    view->setMouseTracking(true);
    view->setUniformItemSizes(true);
    view->setIconSize(QSize(32, 32));
    auto* model = new QStandardItemModel(view);
    addItems(*model, folder);
#ifdef TVK_SHAPE_FLOOR
    auto* proxy = new QSortFilterProxyModel(view);
    proxy->setDynamicSortFilter(true);
    proxy->setFilterRole(FloorItemDelegate::NameRole);
    proxy->setSourceModel(model);
    view->setModel(proxy);
#else
    view->setModel(model);
#endif
    view->setItemDelegate(new FloorItemDelegate(view));
    column->addWidget(view);
    window.setCentralWidget(central);

    window.setStyleSheet(QString::fromUtf8(fileBytes(resources + QStringLiteral("/tarvisk.qss"))));
    window.show();
    filter->setFocus();
    return QApplication::exec();
}
