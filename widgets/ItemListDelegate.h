#pragma once

#include "widgets_export.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

class QListView;

namespace tvk {

class WIDGETS_EXPORT ItemListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ItemListDelegate(QListView* view, QObject* parent = nullptr);

    QListView* view;
    const int THUMB_WIDTH = 32;
    const int MARGIN = 5;
    const int PADDING = 3;
    QModelIndex _pressed;
};

} // namespace tvk
