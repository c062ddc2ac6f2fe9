#include "ItemListDelegate.h"

#include "roles.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QToolTip>

namespace tvk {

namespace {

const QColor pressedColor(225, 225, 225);
const QColor mouseOverColor(200, 200, 225);
const QColor plainColor(160, 160, 180);
const QColor nameColor(60, 60, 60);
const QColor descriptionColor(100, 100, 100);
const QColor focusFrameColor(40, 80, 190);
const QColor pinColor(214, 110, 30);
constexpr int pinMarkSize = 10;
constexpr int focusFrameWidth = 2;
constexpr qreal penWidth = 0.5;
constexpr qreal cornerRadius = 2;
constexpr int textFlags = Qt::AlignVCenter | Qt::AlignLeft;

void setBold(QPainter* painter, bool bold)
{
    QFont font = painter->font();
    font.setBold(bold);
    painter->setFont(font);
}

} // namespace

ItemListDelegate::ItemListDelegate(QListView* view, QObject* parent)
    : QStyledItemDelegate(parent)
    , view(view)
{
}

bool ItemListDelegate::isListMode() const
{
    return view && view->viewMode() == QListView::ListMode;
}

bool ItemListDelegate::isPressed(const QModelIndex& index) const
{
    return _pressed.isValid() && _pressed.row() == index.row() && _pressed.column() == index.column();
}

bool ItemListDelegate::isCurrent(const QModelIndex& index) const
{
    return _current.isValid() && _current.row() == index.row()
        && _current.column() == index.column();
}

QColor ItemListDelegate::backgroundColor(const QStyleOptionViewItem& option, bool pressed)
{
    if (pressed)
        return pressedColor;
    if (option.state & QStyle::State_MouseOver)
        return mouseOverColor;
    return plainColor;
}

QRect ItemListDelegate::backgroundRect(const QRect& cell) const
{
    if (isListMode())
        return QRect(cell.left(), cell.top(), cell.width(), cell.height() - MARGIN);
    const int side = THUMB_WIDTH + 2 * PADDING;
    return QRect(cell.left(), cell.top(), side, side);
}

QRect ItemListDelegate::iconRect(const QRect& cell) const
{
    return QRect(cell.left() + PADDING, cell.top() + PADDING, THUMB_WIDTH, THUMB_WIDTH);
}

QRect ItemListDelegate::nameRect(const QRect& cell) const
{
    return QRect(cell.left() + THUMB_WIDTH + 2 * PADDING, cell.top() + PADDING,
                 cell.width() - THUMB_WIDTH - 3 * PADDING, THUMB_WIDTH / 2);
}

QRect ItemListDelegate::descriptionRect(const QRect& cell) const
{
    return QRect(cell.left() + THUMB_WIDTH + 2 * PADDING, cell.top() + 2 * PADDING + THUMB_WIDTH / 2,
                 cell.width() - THUMB_WIDTH - 3 * PADDING, THUMB_WIDTH / 2);
}

void ItemListDelegate::paintBackground(QPainter* painter, const QRect& cell, const QColor& color) const
{
    painter->setPen(QPen(color, penWidth, Qt::SolidLine));
    painter->setBrush(QBrush(color));
    painter->drawRoundedRect(backgroundRect(cell), cornerRadius, cornerRadius);
}

// Inside the background's own rectangle, so that it never touches the gap
// between items or the neighbours' pixels.
void ItemListDelegate::paintFocusFrame(QPainter* painter, const QRect& cell) const
{
    const int inset = focusFrameWidth / 2;
    painter->setPen(QPen(focusFrameColor, focusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(backgroundRect(cell).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

void ItemListDelegate::paintTexts(QPainter* painter, const QRect& cell, const QString& name,
                                  const QString& description, const QString& preset) const
{
    QRect nameArea = nameRect(cell);
    if (!preset.isEmpty()) {
        // A search over every preset names each item's preset at the right,
        // taking at most half the row from the name.
        setBold(painter, false);
        const QFontMetrics metrics = painter->fontMetrics();
        const QString shown = metrics.elidedText(preset, Qt::ElideMiddle, nameArea.width() / 2);
        const int width = metrics.horizontalAdvance(shown);
        painter->setPen(QPen(descriptionColor, penWidth, Qt::SolidLine));
        painter->drawText(nameArea, Qt::AlignVCenter | Qt::AlignRight, shown);
        nameArea.setRight(nameArea.right() - width - PADDING);
    }
    // Cut texts end in an ellipsis, so that a cut shows; the tooltip has
    // them whole.
    painter->setPen(QPen(nameColor, penWidth, Qt::SolidLine));
    setBold(painter, true);
    painter->drawText(nameArea, textFlags,
                      painter->fontMetrics().elidedText(name, Qt::ElideRight, nameArea.width()));
    setBold(painter, false);
    painter->setPen(QPen(descriptionColor, penWidth, Qt::SolidLine));
    const QRect descriptionArea = descriptionRect(cell);
    painter->drawText(descriptionArea, textFlags,
                      painter->fontMetrics().elidedText(description, Qt::ElideRight, descriptionArea.width()));
}

// A round mark on the icon's top right corner, in rows and tiles alike.
void ItemListDelegate::paintPinMark(QPainter* painter, const QRect& cell) const
{
    const QRect icon = iconRect(cell);
    const QRect mark(icon.right() - pinMarkSize + 2, icon.top() - 1, pinMarkSize, pinMarkSize);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Qt::white, 1.5));
    painter->setBrush(pinColor);
    painter->drawEllipse(mark);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// The base class's painting is never used: no selection highlight, focus
// rectangle of the style or display text.
void ItemListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool pressed = isPressed(index);
    const QRect cell = option.rect;
    painter->save();
    paintBackground(painter, cell, backgroundColor(option, pressed));

    const QString name = index.data(roles::name_role).toString();
    const QString description = index.data(roles::description_role).toString();
    // Asked without waiting: a picture still being decoded leaves its place
    // empty until it is in.
    const QVariant ready = index.data(roles::icon_ready_role);
    const QPixmap icon = (ready.isValid() ? ready : index.data(roles::icon_role)).value<QPixmap>();

    // Only the icon and the texts move while pressed; the background stays.
    if (pressed)
        painter->translate(1, 1);
    // Drawn into the rectangle rather than at a point, so the whole picture is
    // fitted to 32 x 32 logical pixels: a high-resolution picture keeps its
    // detail on a high-DPI screen, and any other size is squeezed to fit.
    painter->drawPixmap(iconRect(cell), icon);
    if (isListMode())
        paintTexts(painter, cell, name, description, index.data(roles::preset_name_role).toString());
    if (isPinned && isPinned(index))
        paintPinMark(painter, cell);
    if (pressed)
        painter->translate(-1, -1);
    if (isCurrent(index))
        paintFocusFrame(painter, cell);
    painter->restore();
}

QString ItemListDelegate::toolTipOf(const QModelIndex& index)
{
    const QString name = index.data(roles::name_role).toString();
    const QString description = index.data(roles::description_role).toString();
    if (description.isEmpty())
        return name;
    return name + QLatin1Char('\n') + description;
}

bool ItemListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = toolTipOf(index);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

QSize ItemListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    if (isListMode())
        return QSize(THUMB_WIDTH + 3 * PADDING, THUMB_WIDTH + MARGIN + 3 * PADDING);
    const int side = THUMB_WIDTH + MARGIN + 2 * PADDING;
    return QSize(side, side);
}

} // namespace tvk
