#include "keyboard/KeyboardFocusFrame.h"

#include "ItemListDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>

namespace tvk {

KeyboardFocusFrame::KeyboardFocusFrame(QAbstractItemView* list, QWidget* filter, ItemListDelegate* delegate)
    : m_list(list)
    , m_viewport(list->viewport())
    , m_filter(filter)
    , m_delegate(delegate)
{
    list->viewport()->installEventFilter(this);
    m_followed = connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                         &KeyboardFocusFrame::currentChanged);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { refresh(now); });
}

KeyboardFocusFrame::~KeyboardFocusFrame()
{
    if (m_delegate)
        m_delegate->_keyboardCurrent = QPersistentModelIndex();
}

void KeyboardFocusFrame::keyboardChoseCurrent()
{
    m_byKeyboard = true;
    refresh(QApplication::focusWidget());
}

void KeyboardFocusFrame::followSelectionModel()
{
    disconnect(m_followed);
    QAbstractItemView* const view = list();
    if (!view)
        return;
    if (view->selectionModel())
        m_followed = connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                             &KeyboardFocusFrame::currentChanged);
    if (m_delegate) {
        // Rows of the other model: their numbers mean other items here.
        m_delegate->_keyboardCurrent = QPersistentModelIndex();
        m_delegate->_pressed = QPersistentModelIndex();
    }
    m_byKeyboard = false;
    view->viewport()->update();
}

// Whatever moves the current item while no mouse button is held in the list
// is the keyboard's doing: keys, the filter text, the focus arriving by Tab,
// or rows going away under it.
void KeyboardFocusFrame::currentChanged()
{
    m_byKeyboard = !m_mouseHeld;
    refresh(QApplication::focusWidget());
}

QAbstractItemView* KeyboardFocusFrame::list() const
{
    // qobject_cast asks the object's own type, which a widget being
    // destroyed no longer has; a static cast would use a dead list.
    return qobject_cast<QAbstractItemView*>(m_list.data());
}

bool KeyboardFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_viewport && watched == m_viewport.data()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_mouseHeld = true;
            m_byKeyboard = false;
            refresh(QApplication::focusWidget());
            break;
        case QEvent::MouseButtonRelease:
            m_mouseHeld = false;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Compared, not asked: a widget that loses the focus may be going away.
void KeyboardFocusFrame::refresh(const QWidget* focusWidget)
{
    QAbstractItemView* const view = list();
    if (!view || !m_filter || !m_delegate)
        return;
    const bool focused = focusWidget && (focusWidget == view || focusWidget == m_filter.data());
    const QModelIndex framed = m_byKeyboard && focused ? view->currentIndex() : QModelIndex();
    if (m_delegate->_keyboardCurrent == framed)
        return;
    m_delegate->_keyboardCurrent = framed;
    view->viewport()->update();
}

} // namespace tvk
