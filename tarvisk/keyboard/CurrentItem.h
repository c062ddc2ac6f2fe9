#pragma once

#include "tarvisk_export.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAbstractItemView;

namespace tvk {

class ItemListDelegate;

// The item list's current item: what Enter runs. It is always framed,
// whatever made it current (a key, a click, the filter text, a new item), so
// that what Enter would run is in sight. A list that shows rows but has no
// current item gets its first row as current, so that Enter in the filter
// runs the first shown item from the moment the palette opens.
class TARVISK_EXPORT CurrentItem : public QObject {
    Q_OBJECT
public:
    CurrentItem(QAbstractItemView* list, ItemListDelegate* delegate);
    ~CurrentItem() override;

    // The first shown row becomes current and is brought into view (none
    // when nothing is shown).
    void firstRowCurrent();
    // The list shows another model (and selection model): its current item
    // and its rows are followed from now on.
    void followModel();

private:
    void frameCurrent();
    // Rows came: an empty list that fills gets its first row as current.
    void rowsArrived();
    // The list while it is one: null once it is going away, when its
    // selection model may still send its last signals.
    QAbstractItemView* list() const;

    QPointer<QObject> m_list;
    QPointer<ItemListDelegate> m_delegate;
    QMetaObject::Connection m_current;
    QList<QMetaObject::Connection> m_rows;
};

} // namespace tvk
