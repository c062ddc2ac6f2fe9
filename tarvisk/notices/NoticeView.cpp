/*
 * Builds one row from a posted notice: the texts take the spare width, then come the action
 * buttons and the close button. The view keeps the notice's id and a reference to the board, which
 * must outlive it. Clicks go to the board as dismiss or trigger; the view does not remove itself.
 */
#include "notices/NoticeView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace tvk {

NoticeView::NoticeView(const PostedNotice& posted, NoticeBoard& board, QWidget* parent)
    : QFrame(parent)
    , m_board(board)
    , m_id(posted.id)
{
    const Notice& notice = posted.notice;
    setObjectName(QStringLiteral("notice"));
    // A dynamic property, which style sheets can select on; set before the widget is first shown.
    setProperty("kind", notice.kind == NoticeKind::Info ? QStringLiteral("info") : QStringLiteral("failure"));
    setAccessibleName(notice.text);
    setAccessibleDescription(notice.details);
    setToolTip(tr("Click to dismiss"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 4, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row->addLayout(texts, 1);
    texts->addWidget(addLabel(QStringLiteral("noticeText"), notice.text));
    if (!notice.details.isEmpty())
        texts->addWidget(addLabel(QStringLiteral("noticeDetails"), notice.details));
    // Called between the texts and the close button, since the row shows widgets in the order they
    // are added.
    addActionButtons(notice.actions);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("noticeClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAccessibleName(tr("Dismiss"));
    close->setAutoRaise(true);
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QToolButton::clicked, this, [this] { m_board.dismiss(m_id); });
}

QLabel* NoticeView::addLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    // Markup in a message is shown as typed, not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Clicks on the text count as clicks on the notice.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Needs the constructor's QHBoxLayout to be in place, as the cast is unchecked. Each button keeps
// its index in actions, which trigger looks up on the board.
void NoticeView::addActionButtons(const QList<NoticeAction>& actions)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (int i = 0; i < actions.size(); ++i) {
        auto* button = new QPushButton(actions.at(i).text, this);
        button->setObjectName(QStringLiteral("noticeAction"));
        row->addWidget(button, 0, Qt::AlignTop);
        // Queued: the action takes this view away, which must not happen
        // inside the button's own click.
        connect(
            button, &QPushButton::clicked, this, [this, i] { m_board.trigger(m_id, i); }, Qt::QueuedConnection);
    }
}

// A release counts only inside the view, so dragging off it before letting go dismisses nothing.
void NoticeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        m_board.dismiss(m_id);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace tvk
