/*
 * Paints one list item from the model's name, description and picture roles, and gives the
 * matching fixed size. Both methods derive their geometry from the same thumb, margin and padding
 * constants, so they must change together.
 */
#include "FloorItemDelegate.h"

#include <QPainter>
#include <QPixmap>

void FloorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const QColor background = option.state & QStyle::State_MouseOver ? QColor(200, 200, 225) : QColor(160, 160, 180);
    painter->save();
    painter->setPen(QPen(background, 0.5));
    painter->setBrush(background);
    // The margin stays unpainted at the bottom, as the gap to the next item.
    painter->drawRoundedRect(QRect(cell.left(), cell.top(), cell.width(), cell.height() - margin), 2, 2);
    painter->drawPixmap(QRect(cell.left() + padding, cell.top() + padding, thumb, thumb),
                        index.data(PictureRole).value<QPixmap>());
    const int textLeft = cell.left() + thumb + 2 * padding;
    // Three paddings: before the picture, after it and at the right edge.
    const int textWidth = cell.width() - thumb - 3 * padding;
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(QPen(QColor(60, 60, 60), 0.5));
    painter->drawText(QRect(textLeft, cell.top() + padding, textWidth, thumb / 2), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(NameRole).toString());
    font.setBold(false);
    painter->setFont(font);
    painter->setPen(QPen(QColor(100, 100, 100), 0.5));
    // The name covers 3 to 19 below the cell's top, the description 22 to 38.
    painter->drawText(QRect(textLeft, cell.top() + 2 * padding + thumb / 2, textWidth, thumb / 2),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data(DescriptionRole).toString());
    painter->restore();
}

QSize FloorItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Gives 41 x 46: less the margin of 5, the background is 41 high, 3 below the description.
    return QSize(thumb + 3 * padding, thumb + margin + 3 * padding);
}
