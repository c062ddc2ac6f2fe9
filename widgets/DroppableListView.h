#pragma once

#include "DroppedData.h"
#include "widgets_export.h"

#include <QListView>

namespace tvk {

class WIDGETS_EXPORT DroppableListView : public QListView {
    Q_OBJECT
public:
    explicit DroppableListView(QWidget* parent);

Q_SIGNALS:
    void itemDropped(const tvk::DroppedData& items);
};

} // namespace tvk
