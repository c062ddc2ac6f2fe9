#include "DroppableListView.h"

namespace tvk {

DroppableListView::DroppableListView(QWidget* parent)
    : QListView(parent)
{
    setAcceptDrops(true);
}

} // namespace tvk
