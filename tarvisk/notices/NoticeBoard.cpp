/*
 * Holds the current notices in posting order until they go by id, key, timeout, action or lack of
 * room. Each way out passes through removeAt, which also drops the notice's timer but emits
 * nothing; the public method emits changed once, when the list is complete. Ids count up, so a
 * late dismiss finds nothing instead of hitting a newer notice.
 */
#include "notices/NoticeBoard.h"

#include <QTimer>

namespace tvk {

NoticeBoard::NoticeBoard(QObject* parent)
    : QObject(parent)
{
}

NoticeBoard::~NoticeBoard() = default;

int NoticeBoard::post(Notice notice)
{
    if (!notice.key.isEmpty()) {
        // Counts down so that a removal does not shift entries still to be checked.
        for (int i = m_notices.size() - 1; i >= 0; --i) {
            if (m_notices.at(i).notice.key == notice.key)
                removeAt(i);
        }
    }
    // Makes room before appending: with three shown, the oldest goes and the count stays at three.
    while (m_notices.size() >= MAX_SHOWN)
        removeAt(0);
    const int id = m_nextId++;
    // Read before the notice is moved into the list.
    const int timeoutMs = notice.timeoutMs;
    m_notices.append(PostedNotice{id, std::move(notice)});
    if (timeoutMs > 0)
        startTimer(id, timeoutMs);
    Q_EMIT changed();
    Q_EMIT posted(id);
    return id;
}

bool NoticeBoard::dismiss(int id)
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    removeAt(index);
    Q_EMIT changed();
    return true;
}

void NoticeBoard::dismissKey(const QString& key)
{
    bool any = false;
    for (int i = m_notices.size() - 1; i >= 0; --i) {
        if (m_notices.at(i).notice.key == key) {
            removeAt(i);
            any = true;
        }
    }
    if (any)
        Q_EMIT changed();
}

void NoticeBoard::dismissAll()
{
    if (m_notices.isEmpty())
        return;
    while (!m_notices.isEmpty())
        removeAt(m_notices.size() - 1);
    Q_EMIT changed();
}

bool NoticeBoard::trigger(int id, int actionIndex)
{
    const int index = indexOf(id);
    if (index < 0 || actionIndex < 0 || actionIndex >= m_notices.at(index).notice.actions.size())
        return false;
    // The notice goes first: the action may post a new one or destroy views.
    const std::function<void()> run = m_notices.at(index).notice.actions.at(actionIndex).run;
    // run is a copy, since this call destroys the stored notice with its actions.
    dismiss(id);
    if (run)
        run();
    return true;
}

std::optional<PostedNotice> NoticeBoard::find(int id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_notices.at(index);
}

int NoticeBoard::indexOf(int id) const
{
    for (int i = 0; i < m_notices.size(); ++i) {
        if (m_notices.at(i).id == id)
            return i;
    }
    return -1;
}

void NoticeBoard::removeAt(int index)
{
    const int id = m_notices.at(index).id;
    // Not deleted at once, because this may be the timer whose timeout is calling dismiss right
    // now.
    if (QTimer* timer = m_timers.take(id))
        timer->deleteLater();
    m_notices.removeAt(index);
}

void NoticeBoard::startTimer(int id, int timeoutMs)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { dismiss(id); });
    m_timers.insert(id, timer);
    timer->start(timeoutMs);
}

} // namespace tvk
