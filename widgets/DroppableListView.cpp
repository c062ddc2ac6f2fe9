#include "DroppableListView.h"

#include "ItemListDelegate.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace tvk {

DroppableListView::DroppableListView(QWidget* parent)
    : QListView(parent)
{
    acceptDropsOnViewAndViewport();
    connect(this, &QAbstractItemView::pressed, this, &DroppableListView::itemPressed);
}

// Drags over the list arrive at the viewport when it accepts drops, else at
// the view itself; both accept them, so either way they reach the handlers
// below.
void DroppableListView::acceptDropsOnViewAndViewport()
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// The base class's setViewMode turns drops off for rows. It is also reached
// without this class's setViewMode, through the viewMode property (a layout
// file may set it), so acceptance is restored whenever anything turns it off.
bool DroppableListView::event(QEvent* event)
{
    if (event->type() == QEvent::AcceptDropsChange && !acceptDrops())
        acceptDropsOnViewAndViewport();
    return QListView::event(event);
}

void DroppableListView::setEmptyText(const QString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    setAccessibleDescription(text);
    viewport()->update();
}

void DroppableListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (m_emptyText.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(12, 12, -12, -12);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}

void DroppableListView::setViewMode(QListView::ViewMode mode)
{
    QListView::setViewMode(mode);
    // The base class also lets tiles be dragged away. Such a drag can end in
    // another program that takes it as a move and removes the rows from the
    // model behind the preset's back, so items are never dragged.
    setDragEnabled(false);
    acceptDropsOnViewAndViewport();
}

ItemListDelegate* DroppableListView::listDelegate() const
{
    return qobject_cast<ItemListDelegate*>(itemDelegate());
}

void DroppableListView::itemPressed(const QModelIndex& idx)
{
    if (ItemListDelegate* delegate = listDelegate())
        delegate->_pressed = idx;
    // At once, so the pressed look shows even when the release starts a long
    // synchronous run.
    paintNow();
}

void DroppableListView::paintNow()
{
    viewport()->repaint();
    // Qt 6 turns repaint() into a deferred update while the window waits for
    // its next frame; asking the window to sync now paints it all the same.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window(), &request);
}

void DroppableListView::mousePressEvent(QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton)
        return;
    QListView::mousePressEvent(event);
}

void DroppableListView::mouseReleaseEvent(QMouseEvent* event)
{
    ItemListDelegate* delegate = listDelegate();
    // Without our delegate there is no pressed state to follow: behave as a
    // plain list.
    if (!delegate) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // No press on an item came first (empty space, a right press, or the
    // second release of a double-click): nothing may run.
    if (!delegate->_pressed.isValid()) {
        event->ignore();
        return;
    }
    delegate->_pressed = QPersistentModelIndex();
    paintNow();
    QListView::mouseReleaseEvent(event);
}

bool DroppableListView::carriesUrlsOrText(const QMimeData* mime)
{
    return mime && (mime->hasUrls() || mime->hasText());
}

void DroppableListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesUrlsOrText(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QListView::dragEnterEvent(event);
}

void DroppableListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesUrlsOrText(event->mimeData())) {
        event->accept();
        return;
    }
    QListView::dragMoveEvent(event);
}

DroppedData DroppableListView::droppedData(const QMimeData* mime)
{
    DroppedData items;
    if (!mime)
        return items;
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        for (const QUrl& url : urls)
            items.append({QStringLiteral("file"), QDir::toNativeSeparators(url.toLocalFile())});
    } else if (mime->hasText()) {
        items.append({QStringLiteral("code"), mime->text()});
    }
    return items;
}

// A drag of other data that the base class took on leaves the view in its
// dragging state, since the base drop handling does not run. Left so, the
// next mouse move would start a drag of the selected items.
void DroppableListView::leaveDraggingState()
{
    if (state() != DraggingState)
        return;
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

// The view itself inserts or moves nothing; the window turns the list into
// items. The event is left as it came, neither accepted nor ignored here.
void DroppableListView::dropEvent(QDropEvent* event)
{
    const DroppedData items = droppedData(event->mimeData());
    leaveDraggingState();
    Q_EMIT itemDropped(items);
}

} // namespace tvk
