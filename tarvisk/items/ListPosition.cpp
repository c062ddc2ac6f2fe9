/*
 * Records the current item, whether it was selected and the scroll value, and later puts them
 * back. The item is kept as a name and an occurrence, not as an index, so it can be found after
 * its row number changed. The view works with proxy indexes while names are read from the source
 * model, so both directions map through the proxy.
 */
#include "items/ListPosition.h"

#include "roles.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QAbstractProxyModel>
#include <QStandardItemModel>

namespace tvk {

namespace {

QString nameAt(const QStandardItemModel& items, int row)
{
    return items.index(row, 0).data(roles::name_role).toString();
}

} // namespace

ListPosition ListPosition::of(const QAbstractItemView& view, const QStandardItemModel& items,
                              const QAbstractProxyModel& proxy)
{
    ListPosition position;
    position.m_scroll = view.verticalScrollBar()->value();
    const QItemSelectionModel* selection = view.selectionModel();
    const QModelIndex current = selection ? proxy.mapToSource(selection->currentIndex()) : QModelIndex();
    if (!current.isValid())
        return position;
    position.m_hasCurrent = true;
    position.m_selected = selection->isSelected(selection->currentIndex());
    position.m_name = nameAt(items, current.row());
    // Counts equal names above the current row: with A, B, A and row 2 current, the occurrence is
    // 1.
    for (int row = 0; row < current.row(); ++row) {
        if (nameAt(items, row) == position.m_name)
            ++position.m_occurrence;
    }
    return position;
}

void ListPosition::restore(QAbstractItemView& view, const QStandardItemModel& items,
                           const QAbstractProxyModel& proxy) const
{
    // The list lays itself out later; the scroll range must be there now.
    view.doItemsLayout();
    view.verticalScrollBar()->setValue(m_scroll);
    QItemSelectionModel* selection = view.selectionModel();
    if (!m_hasCurrent || !selection)
        return;
    int first = -1;
    int seen = 0;
    int found = -1;
    for (int row = 0; row < items.rowCount() && found < 0; ++row) {
        if (nameAt(items, row) != m_name)
            continue;
        if (first < 0)
            first = row;
        // Compared before counting, so occurrence 0 is the first match. When too few are left, the
        // first one is taken below.
        if (seen++ == m_occurrence)
            found = row;
    }
    if (found < 0)
        found = first;
    // A row the filter hides has no proxy index; the current item then stays as it is.
    const QModelIndex at = found < 0 ? QModelIndex() : proxy.mapFromSource(items.index(found, 0));
    if (!at.isValid())
        return;
    selection->setCurrentIndex(at, m_selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

} // namespace tvk
