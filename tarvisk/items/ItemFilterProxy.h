#pragma once

#include "items/FilterTextCache.h"
#include "items/NameMatcher.h"
#include "tarvisk_export.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace tvk {

// Filters on the item name with a case-insensitive regular expression that
// may match anywhere. The expression is held here rather than in the base
// class, whose clearing of a large filter grows quadratically; an invalid
// pattern matches nothing.
class TARVISK_EXPORT ItemFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ItemFilterProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;
    void setFilterPattern(const QString& pattern);
    const QRegularExpression& filterExpression() const { return m_matcher.expression(); }
    // Assistive technology reads an item's name and description.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    NameMatcher m_matcher;
    FilterTextCache m_texts;
};

} // namespace tvk
