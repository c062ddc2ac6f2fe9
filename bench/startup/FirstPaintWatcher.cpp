#include "FirstPaintWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Whether an embedded interpreter has been started, looked up by name so that
// programs without Python answer "no" rather than fail to load the plugin.
int pythonRunning()
{
    using IsInitialized = int (*)();
    const auto isInitialized = reinterpret_cast<IsInitialized>(dlsym(RTLD_DEFAULT, "Py_IsInitialized"));
    return isInitialized ? isInitialized() : 0;
}

} // namespace

FirstPaintWatcher::FirstPaintWatcher(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaintWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        m_seen = true;
        // Queued: runs once the whole window has painted and been flushed.
        QMetaObject::invokeMethod(this, &FirstPaintWatcher::report, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaintWatcher::report()
{
    const long long stamp = monotonicNanoseconds();
    const char* fd = std::getenv("TVK_FIRSTPAINT_FD");
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%lld %d\n", stamp, pythonRunning());
    if (fd && length > 0) {
        if (write(std::atoi(fd), line, static_cast<size_t>(length)) != length)
            _exit(3);
    }
    _exit(0);
}
