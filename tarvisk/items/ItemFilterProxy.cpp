#include "ItemFilterProxy.h"

namespace tvk {

ItemFilterProxy::ItemFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void ItemFilterProxy::setFilterPattern(const QString& pattern)
{
    if (pattern == m_expression.pattern())
        return;
    m_expression = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    invalidateFilter();
}

bool ItemFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_expression.pattern().isEmpty())
        return true;
    if (!m_expression.isValid())
        return false;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return m_expression.match(index.data(filterRole()).toString()).hasMatch();
}

} // namespace tvk
