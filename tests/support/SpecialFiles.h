#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Helpers for tests of code that meets FIFOs and devices where it expects
// files. A fault there blocks or reads without end; these helpers turn such
// a fault into a failure, never into a hang of the test run.
namespace specialfiles {

// Makes a FIFO; false where the system has none.
bool makeFifo(const QString& path);

// Runs `work` in a child process and gives its exit code, or nothing when it
// did not end within `timeoutMs` (it is then killed). Only for code that
// needs no window: the child is a copy of the test process.
std::optional<int> runInChild(const std::function<int()>& work, int timeoutMs = 3000);

// Watches code under test that may open the FIFO at `path` and block there:
// when `finished()` has not been called after `timeoutMs`, the FIFO's other
// end is opened and closed, which lets a blocked open return (the test then
// fails on `rescued()` instead of hanging).
class FifoRescue {
public:
    FifoRescue(const QString& path, int timeoutMs = 3000);
    ~FifoRescue();
    void finished();
    bool rescued() const { return m_rescued; }

private:
    void watch();

    QString m_path;
    int m_timeoutMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

} // namespace specialfiles
