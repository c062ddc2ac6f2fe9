#pragma once

#include "items/IconSource.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tvk {

// Decodes icon pictures on a thread of its own, so that reading files never
// holds up typing or scrolling. Pictures shown now go before pictures asked
// for ahead of time, and the latest request first: after a fast scroll, the
// rows now on screen are decoded before those scrolled past. Requests for the
// same icon path are merged; too old ones are dropped (they are asked for
// again if their row is drawn again).
class PictureDecoder {
public:
    enum class Urgency { Shown, Ahead };

    // `resultsWaiting` is called on the decoding thread when results wait to
    // be taken after none did.
    explicit PictureDecoder(std::function<void()> resultsWaiting);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues a request; it is decoded once the thread has started.
    void request(const IconRequest& request, Urgency urgency);
    // Starts the decoding thread, if it has not started yet.
    void start();
    bool started() const;
    std::vector<IconOutcome> takeResults();
    // Requests waiting, under way, or decoded and not yet taken.
    int unfinished() const;

    // Requests beyond this many of one kind push out the oldest.
    static constexpr std::size_t maxQueued = 2048;

private:
    struct Job {
        IconRequest request;
        Urgency urgency = Urgency::Shown;
        quint64 ticket = 0;
    };
    struct Ticket {
        QString iconPath;
        quint64 ticket = 0;
    };

    void run();
    bool nextJob(IconRequest& request);
    bool takeFrom(std::deque<Ticket>& stack, IconRequest& request);
    void trim(std::deque<Ticket>& stack);
    bool awaitsDelivery(const QString& iconPath) const;

    std::function<void()> m_resultsWaiting;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    QHash<QString, Job> m_jobs;
    std::deque<Ticket> m_shown;
    std::deque<Ticket> m_ahead;
    quint64 m_lastTicket = 0;
    // The icon path being decoded, while m_busy.
    QString m_current;
    bool m_busy = false;
    std::vector<IconOutcome> m_results;
    std::thread m_thread;
};

} // namespace tvk
