#pragma once

#include "widgets_export.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QColor;
class QPixmap;
class QString;

namespace tvk {

// Paints the items of the item list: in list mode a row with the icon and two
// text lines (bold name, description; the name of its preset at the right of
// the name when the row has one), in icon mode a small tile with the icon
// only. The mode is read from the view on every call, so a mode switch shows
// at once. The mouse's feedback is colour: pressed, mouse-over or plain; a
// frame marks the current item, whatever made it current; a pinned item
// carries a mark on its icon's corner. Texts too long for the row end in an
// ellipsis, and the tooltip gives them whole.
class WIDGETS_EXPORT ItemListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ItemListDelegate(QListView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's tooltip: the name, and the description below it, so that
    // what a row or a tile cannot show in full is there to read.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    static QString toolTipOf(const QModelIndex& index);

    // Not owned; a view that has gone away counts as icon mode.
    QPointer<QListView> view;
    const int THUMB_WIDTH = 32;
    const int MARGIN = 5;
    const int PADDING = 3;
    // The item a mouse button is held down on, written by the list view.
    // Persistent, so that rows removed during a press cannot leave it pointing
    // at some other item.
    QPersistentModelIndex _pressed;
    // The list's current item (what Enter runs), framed; invalid (no frame)
    // unless the window's keyboard handling sets it.
    QPersistentModelIndex _current;
    // Whether an item is pinned (shown with a mark); unset: none is.
    std::function<bool(const QModelIndex&)> isPinned;

private:
    bool isListMode() const;
    bool isPressed(const QModelIndex& index) const;
    bool isCurrent(const QModelIndex& index) const;
    static QColor backgroundColor(const QStyleOptionViewItem& option, bool pressed);
    QRect backgroundRect(const QRect& cell) const;
    QRect iconRect(const QRect& cell) const;
    QRect nameRect(const QRect& cell) const;
    QRect descriptionRect(const QRect& cell) const;
    void paintBackground(QPainter* painter, const QRect& cell, const QColor& color) const;
    void paintFocusFrame(QPainter* painter, const QRect& cell) const;
    void paintPinMark(QPainter* painter, const QRect& cell) const;
    // `preset`: the name of the item's preset, shown when not empty.
    void paintTexts(QPainter* painter, const QRect& cell, const QString& name, const QString& description,
                    const QString& preset) const;
};

} // namespace tvk
