#pragma once

#include "tarvisk_export.h"

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QWidget;

namespace tvk {

class ItemListDelegate;

// Decides which item the delegate frames: the item list's current item,
// while the list or the filter field has the keyboard focus and the keyboard
// (not the mouse) made it current. A mouse press in the list takes the frame
// away until a key moves the current item again, so the mouse sees rows and
// tiles exactly as they always look.
class TARVISK_EXPORT KeyboardFocusFrame : public QObject {
    Q_OBJECT
public:
    KeyboardFocusFrame(QAbstractItemView* list, QWidget* filter, ItemListDelegate* delegate);
    ~KeyboardFocusFrame() override;

    // A key (or the filter text) has just chosen the current item, whether
    // or not it changed.
    void keyboardChoseCurrent();
    // The list has another selection model (it shows another model): its
    // current item is followed from now on, and nothing is framed until a
    // key chooses one.
    void followSelectionModel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void currentChanged();
    void refresh(const QWidget* focusWidget);
    // The list while it is one: null once it is going away, when its
    // viewport and the focus still send their last events.
    QAbstractItemView* list() const;

    QPointer<QObject> m_list;
    QPointer<QObject> m_viewport; // compared only, never used
    QPointer<QWidget> m_filter;
    QPointer<ItemListDelegate> m_delegate;
    bool m_byKeyboard = false;
    bool m_mouseHeld = false;
    QMetaObject::Connection m_followed;
};

} // namespace tvk
