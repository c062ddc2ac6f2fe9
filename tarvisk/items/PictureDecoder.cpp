/*
 * Runs icon requests through one worker thread and collects the outcomes until the owner takes
 * them. A job lives in a hash keyed by icon path, while two stacks of numbered tickets give the
 * order; a ticket counts only while its number equals its job's. One mutex guards all of this
 * state and is released while a picture is resolved and while the owner is notified.
 */
#include "items/PictureDecoder.h"

#include <utility>

namespace tvk {

PictureDecoder::PictureDecoder(std::function<void()> resultsWaiting)
    : m_resultsWaiting(std::move(resultsWaiting))
{
}

PictureDecoder::~PictureDecoder()
{
    {
        // Set under the mutex, so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a decode under way, since the worker uses the members until it returns; jobs still
    // queued are dropped.
    if (m_thread.joinable())
        m_thread.join();
}

// The caller must hold m_mutex.
bool PictureDecoder::awaitsDelivery(const QString& iconPath) const
{
    for (const IconOutcome& outcome : m_results) {
        if (outcome.iconPath == iconPath)
            return true;
    }
    return false;
}

void PictureDecoder::request(const IconRequest& request, Urgency urgency)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop || (m_busy && request.iconPath == m_current) || awaitsDelivery(request.iconPath))
            return;
        const auto found = m_jobs.find(request.iconPath);
        // Only a job waiting as Ahead and now asked for as Shown falls through. An Ahead request
        // never lowers a Shown job.
        if (found != m_jobs.end() && (urgency == Urgency::Ahead || found->urgency == Urgency::Shown)) {
            // Already waiting: the latest request holds; a picture shown again
            // moves to the top.
            found->request = request;
            if (urgency == Urgency::Shown) {
                found->ticket = ++m_lastTicket;
                // The older ticket stays in the stack but is now stale: if the job moves from
                // ticket 5 to 9, 5 is skipped when met.
                m_shown.push_back({request.iconPath, found->ticket});
                trim(m_shown);
            }
            return;
        }
        // New, or asked ahead and now shown: a shown job replaces the other.
        const quint64 ticket = ++m_lastTicket;
        m_jobs.insert(request.iconPath, Job{request, urgency, ticket});
        std::deque<Ticket>& stack = urgency == Urgency::Shown ? m_shown : m_ahead;
        stack.push_back({request.iconPath, ticket});
        trim(stack);
    }
    m_wake.notify_one();
}

void PictureDecoder::start()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stop && !m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

bool PictureDecoder::started() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable();
}

void PictureDecoder::trim(std::deque<Ticket>& stack)
{
    while (stack.size() > maxQueued) {
        const Ticket oldest = stack.front();
        stack.pop_front();
        const auto found = m_jobs.find(oldest.iconPath);
        // A stale ticket goes alone; its job still has a later one.
        if (found != m_jobs.end() && found->ticket == oldest.ticket)
            m_jobs.erase(found);
    }
}

std::vector<IconOutcome> PictureDecoder::takeResults()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Leaving the list empty is what makes the next outcome notify again.
    return std::exchange(m_results, {});
}

int PictureDecoder::unfinished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_jobs.size() + m_results.size()) + (m_busy ? 1 : 0);
}

bool PictureDecoder::takeFrom(std::deque<Ticket>& stack, IconRequest& request)
{
    while (!stack.empty()) {
        const Ticket latest = stack.back();
        stack.pop_back();
        const auto found = m_jobs.find(latest.iconPath);
        // A ticket replaced by a later one (or a job dropped) is skipped.
        if (found == m_jobs.end() || found->ticket != latest.ticket)
            continue;
        request = std::move(found->request);
        m_jobs.erase(found);
        return true;
    }
    return false;
}

bool PictureDecoder::nextJob(IconRequest& request)
{
    // Ahead jobs get a turn only when no Shown ticket yields a job.
    return takeFrom(m_shown, request) || takeFrom(m_ahead, request);
}

void PictureDecoder::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        IconRequest request;
        if (!nextJob(request)) {
            m_jobs.clear(); // no ticket left for them: cannot happen, never spin
            continue;
        }
        // The job has left m_jobs, so these two fields let request() recognise its path during the
        // unlocked decode.
        m_current = request.iconPath;
        m_busy = true;
        lock.unlock();
        IconOutcome outcome = iconsource::resolve(request);
        lock.lock();
        m_busy = false;
        const bool first = m_results.empty();
        m_results.push_back(std::move(outcome));
        // Only the first outcome after an empty list notifies. The mutex is not recursive, so it
        // is released in case the callback calls back into this object.
        if (first && !m_stop) {
            lock.unlock();
            m_resultsWaiting();
            lock.lock();
        }
    }
}

} // namespace tvk
