/*
 * Keeps one child view for each notice on the board. The board's changed signal leads to rebuild,
 * which retires and adds views and then sets visibility and place; posted comes after it and leads
 * to announce, which needs the view rebuild has made. Once floatOver has named an anchor, an event
 * filter makes the bar follow that widget's moves and resizes.
 */
#include "notices/NoticeBar.h"

#include "notices/NoticeBoard.h"
#include "notices/NoticeView.h"

#include <QAccessible>
#include <QVBoxLayout>

#include <algorithm>

namespace tvk {

NoticeBar::NoticeBar(NoticeBoard& board, QWidget* parent)
    : QFrame(parent)
    , m_board(board)
{
    setObjectName(QStringLiteral("noticeBar"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    connect(&m_board, &NoticeBoard::changed, this, &NoticeBar::rebuild);
    connect(&m_board, &NoticeBoard::posted, this, &NoticeBar::announce);
    rebuild();
}

NoticeView* NoticeBar::viewOf(int id) const
{
    for (NoticeView* view : findChildren<NoticeView*>(Qt::FindDirectChildrenOnly)) {
        if (view->noticeId() == id)
            return view;
    }
    return nullptr;
}

// Matches views to notices by id, so a notice that stays keeps its widget: with views 1, 2, 3 and
// notices 2, 3, 4, view 1 goes and only view 4 is made.
void NoticeBar::rebuild()
{
    // Views of notices that went are deleted later: one of them may be
    // delivering the click that took its notice away.
    const QList<PostedNotice> notices = m_board.current();
    for (NoticeView* view : findChildren<NoticeView*>(Qt::FindDirectChildrenOnly)) {
        const bool stays = std::any_of(notices.begin(), notices.end(),
                                       [view](const PostedNotice& n) { return n.id == view->noticeId(); });
        if (!stays) {
            view->hide();
            layout()->removeWidget(view);
            view->deleteLater();
        }
    }
    for (const PostedNotice& notice : notices) {
        if (!viewOf(notice.id))
            layout()->addWidget(new NoticeView(notice, m_board, this));
    }
    // Visibility comes first, because placeOverAnchor does nothing while the bar is hidden.
    setVisible(!notices.isEmpty());
    placeOverAnchor();
}

// Null ends the following and leaves the geometry as it is.
void NoticeBar::floatOver(QWidget* anchor)
{
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = anchor;
    if (!anchor)
        return;
    anchor->installEventFilter(this);
    placeOverAnchor();
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor.data() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOverAnchor();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::placeOverAnchor()
{
    QWidget* anchor = m_anchor;
    if (!anchor || isHidden())
        return;
    // The notices' own layout, told its width, says how tall they are.
    layout()->activate();
    const QRect area = anchor->geometry();
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(area.width())
                                                     : sizeHint().height();
    const int height = qMin(wanted, area.height() / 2);
    // QRect::bottom() is top + height - 1, hence the + 1: an anchor at y 10, 400 high, with
    // notices 60 high, gives y 350, and both end at 409.
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    raise();
}

void NoticeBar::announce(int id)
{
    if (NoticeView* view = viewOf(id)) {
        QAccessibleEvent event(view, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tvk
