#include "ItemListDelegate.h"

namespace tvk {

ItemListDelegate::ItemListDelegate(QListView* view, QObject* parent)
    : QStyledItemDelegate(parent)
    , view(view)
{
}

} // namespace tvk
