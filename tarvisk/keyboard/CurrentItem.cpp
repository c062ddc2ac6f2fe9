#include "keyboard/CurrentItem.h"

#include "ItemListDelegate.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace tvk {

CurrentItem::CurrentItem(QAbstractItemView* list, ItemListDelegate* delegate)
    : m_list(list)
    , m_delegate(delegate)
{
    followModel();
}

CurrentItem::~CurrentItem()
{
    if (m_delegate)
        m_delegate->_current = QPersistentModelIndex();
}

QAbstractItemView* CurrentItem::list() const
{
    // qobject_cast asks the object's own type, which a widget being
    // destroyed no longer has; a static cast would use a dead list.
    return qobject_cast<QAbstractItemView*>(m_list.data());
}

void CurrentItem::followModel()
{
    disconnect(m_current);
    for (const QMetaObject::Connection& connection : std::as_const(m_rows))
        disconnect(connection);
    m_rows.clear();
    QAbstractItemView* const view = list();
    if (!view)
        return;
    if (QItemSelectionModel* selection = view->selectionModel())
        m_current = connect(selection, &QItemSelectionModel::currentChanged, this, &CurrentItem::frameCurrent);
    if (QAbstractItemModel* model = view->model()) {
        // After the view's own handling (connected first), which may still
        // move the current item as the rows come.
        m_rows.append(connect(model, &QAbstractItemModel::rowsInserted, this, &CurrentItem::rowsArrived));
        m_rows.append(connect(model, &QAbstractItemModel::modelReset, this, &CurrentItem::rowsArrived));
        m_rows.append(connect(model, &QAbstractItemModel::layoutChanged, this, &CurrentItem::rowsArrived));
    }
    if (m_delegate)
        // Rows of the other model: their numbers mean other items here.
        m_delegate->_pressed = QPersistentModelIndex();
    rowsArrived();
    frameCurrent();
}

void CurrentItem::firstRowCurrent()
{
    QAbstractItemView* const view = list();
    if (!view || !view->model())
        return;
    const QModelIndex first = view->model()->index(0, 0);
    if (!first.isValid())
        return;
    view->setCurrentIndex(first);
    view->scrollTo(first);
    frameCurrent();
}

void CurrentItem::rowsArrived()
{
    QAbstractItemView* const view = list();
    if (!view || !view->model() || view->currentIndex().isValid())
        return;
    const QModelIndex first = view->model()->index(0, 0);
    if (first.isValid())
        // Not scrolled to: rows that came need not move the list.
        view->setCurrentIndex(first);
}

void CurrentItem::frameCurrent()
{
    QAbstractItemView* const view = list();
    if (!view || !m_delegate)
        return;
    const QPersistentModelIndex current(view->currentIndex());
    if (m_delegate->_current == current)
        return;
    m_delegate->_current = current;
    view->viewport()->update();
}

} // namespace tvk
