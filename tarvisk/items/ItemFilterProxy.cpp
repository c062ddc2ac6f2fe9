#include "items/ItemFilterProxy.h"

#include "roles.h"

namespace tvk {

ItemFilterProxy::ItemFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The base class has filtered on the old texts by the time it reports
    // the new role: read the new ones and filter again.
    connect(this, &QSortFilterProxyModel::filterRoleChanged, this, [this](int role) {
        m_texts.setRole(role);
        invalidate();
    });
}

void ItemFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    // Before the base class connects: the names must be current when it
    // filters rows that were just inserted or changed.
    m_texts.attach(model, filterRole());
    QSortFilterProxyModel::setSourceModel(model);
}

void ItemFilterProxy::setFilterPattern(const QString& pattern)
{
    if (pattern == m_matcher.expression().pattern())
        return;
    m_matcher = NameMatcher(pattern);
    // A full re-mapping, not invalidateFilter(): that one removes and inserts
    // every run of hidden rows one signal at a time, which grows
    // quadratically with a large list.
    invalidate();
}

// The item keeps its fields under its own roles; the view's accessibility
// asks for these two.
QVariant ItemFilterProxy::data(const QModelIndex& index, int role) const
{
    if (role == Qt::AccessibleTextRole)
        role = roles::name_role;
    else if (role == Qt::AccessibleDescriptionRole)
        role = roles::description_role;
    return QSortFilterProxyModel::data(index, role);
}

bool ItemFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_matcher.expression().pattern().isEmpty())
        return true;
    // Held names are tested in place: no variant, no copy.
    if (const QString* name = sourceParent.isValid() ? nullptr : m_texts.find(sourceRow))
        return m_matcher.matches(*name);
    return m_matcher.matches(sourceModel()->index(sourceRow, 0, sourceParent).data(filterRole()).toString());
}

} // namespace tvk
