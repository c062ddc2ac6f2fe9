/*
 * Makes FIFOs and bounds the time that code may spend blocked on them, in two ways. Work handed to
 * a forked child is polled for its exit and killed when its time is up. A FifoRescue leaves the
 * code under test in its own thread and starts a second one, which waits for the finished flag
 * and, after the timeout, opens and closes the FIFO until that flag is set. The mutex guards the
 * flag between the two threads.
 */
#include "SpecialFiles.h"

#include <QElapsedTimer>
#include <QFile>

#include <chrono>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace specialfiles {

bool makeFifo(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

std::optional<int> runInChild(const std::function<int()>& work, int timeoutMs)
{
#ifdef Q_OS_WIN
    Q_UNUSED(timeoutMs);
    return work();
#else
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        try {
            code = work();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    if (child < 0)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (clock.elapsed() > timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        ::usleep(5000);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by a signal is reported as in a shell: an abort, signal 6, gives 134.
    return 128 + WTERMSIG(status);
#endif
}

FifoRescue::FifoRescue(const QString& path, int timeoutMs)
    : m_path(path)
    , m_timeoutMs(timeoutMs)
    , m_thread([this] { watch(); })
{
}

FifoRescue::~FifoRescue()
{
    // Without this the join would wait out the timeout and then the loop in watch().
    finished();
    m_thread.join();
}

void FifoRescue::finished()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
}

void FifoRescue::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(m_timeoutMs), [this] { return m_finished; }))
        return;
    // Set before the FIFO is touched, so a reader let go by the rescue already finds it set.
    m_rescued = true;
#ifndef Q_OS_WIN
    // The blocked reader counts as the FIFO's reader: a writer that does not
    // wait can open it now, and closing it gives the reader its end of file.
    const QByteArray name = QFile::encodeName(m_path);
    while (!m_finished) {
        // Unlocked so that finished() can take the mutex during the open, which fails while no
        // reader has the FIFO open.
        lock.unlock();
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_finished; });
    }
#endif
}

} // namespace specialfiles
