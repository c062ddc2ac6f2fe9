#pragma once

#include <QStyledItemDelegate>

// The fair floor's items, drawn as the palette draws them in list mode: a
// rounded background, the picture in a 32 x 32 square, the name in bold and
// the description below it.
class FloorItemDelegate : public QStyledItemDelegate {
public:
    enum Role { NameRole = Qt::UserRole + 1, DescriptionRole, PictureRole };

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int thumb = 32;
    static constexpr int margin = 5;
    static constexpr int padding = 3;
};
