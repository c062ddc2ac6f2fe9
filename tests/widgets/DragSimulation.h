#pragma once

// Drag-and-drop onto a shown window without a real drag: the events a drag
// over a point of the window delivers, to the widget the window system
// would choose.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace dragsim {

// The widget a drag over `pos` of the window reaches: the widget there, or
// the nearest ancestor below the window that accepts drops; none when no
// widget on the way accepts them.
inline QWidget* dropTarget(QWidget* window, const QPoint& pos)
{
    QWidget* widget = window->childAt(pos);
    if (!widget)
        widget = window;
    while (widget && !widget->isWindow() && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget && widget->acceptDrops() ? widget : nullptr;
}

struct Result {
    QWidget* target = nullptr;
    bool enterAccepted = false;
    bool moveAccepted = false;
};

// A drag entering, moving and dropping at `pos` of the window, proposing a
// copy. The application delivers the move and the drop only when the enter
// was accepted, as with a real drag.
inline Result dragAndDrop(QWidget* window, const QPoint& pos, const QMimeData* mime)
{
    Result result;
    result.target = dropTarget(window, pos);
    if (!result.target)
        return result;
    const QPoint local = result.target->mapFrom(window, pos);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(local, actions, mime, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(result.target, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(local, actions, mime, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(result.target, &move);
    result.moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(local), actions, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(result.target, &drop);
    return result;
}

} // namespace dragsim
