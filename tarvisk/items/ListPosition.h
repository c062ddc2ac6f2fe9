#pragma once

#include "tarvisk_export.h"

#include <QString>

class QAbstractItemView;
class QAbstractProxyModel;
class QStandardItemModel;

namespace tvk {

// Where the user is in the item list (the current item and the scroll
// position), kept across a refill of the model: the current item is found
// again by its name (the same one of several of that name) when it is still
// there. The filter is the proxy's and is not touched.
class TARVISK_EXPORT ListPosition {
public:
    static ListPosition of(const QAbstractItemView& view, const QStandardItemModel& items,
                           const QAbstractProxyModel& proxy);
    void restore(QAbstractItemView& view, const QStandardItemModel& items, const QAbstractProxyModel& proxy) const;

private:
    bool m_hasCurrent = false;
    bool m_selected = false;
    QString m_name;
    int m_occurrence = 0; // among the items of that name, in model order
    int m_scroll = 0;
};

} // namespace tvk
