#include "DamageProbe.h"

#include "ChildProcess.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <set>
#include <stdexcept>

namespace {

constexpr long long timeoutNs = 60LL * 1000000000LL;

// Windows of a program that was just killed vanish under our requests.
int ignoreErrors(::Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

struct DamageProbe::Display {
    ::Display* x = nullptr;
    int damageEvent = 0;

    Display()
    {
        x = XOpenDisplay(nullptr);
        if (!x)
            throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
        int damageError = 0;
        if (!XDamageQueryExtension(x, &damageEvent, &damageError))
            throw std::runtime_error("the X server has no DAMAGE extension");
        XSetErrorHandler(ignoreErrors);
        XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
        XSync(x, False);
    }
    ~Display() { XCloseDisplay(x); }

    void drain()
    {
        XSync(x, False);
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
        }
    }

    void waitForEvent(long long deadline)
    {
        if (XPending(x))
            return;
        const long long left = deadline - monotonicNow();
        if (left <= 0)
            throw std::runtime_error("no first paint within a minute");
        pollfd wanted{ConnectionNumber(x), POLLIN, 0};
        poll(&wanted, 1, static_cast<int>(left / 1000000) + 1);
    }
};

DamageProbe::DamageProbe()
    : m_display(std::make_unique<Display>())
{
}

DamageProbe::~DamageProbe() = default;

std::string DamageProbe::description() const
{
    return "X DAMAGE on the program's top-level windows (first pixels drawn after map)";
}

StartSample DamageProbe::measure(const std::vector<std::string>& command)
{
    ::Display* x = m_display->x;
    m_display->drain();
    StartSample sample;
    std::set<Window> mapped;
    const long long start = monotonicNow();
    ChildProcess child(command, {});
    const long long deadline = start + timeoutNs;
    while (sample.firstPaintMs < 0) {
        if (child.ended())
            throw std::runtime_error("the program ended without painting");
        m_display->waitForEvent(deadline);
        while (XPending(x) && sample.firstPaintMs < 0) {
            XEvent event;
            XNextEvent(x, &event);
            const long long now = monotonicNow();
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                XDamageCreate(x, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(x);
            } else if (event.type == MapNotify) {
                mapped.insert(event.xmap.window);
                if (sample.mapMs < 0)
                    sample.mapMs = millisecondsSince(start, now);
            } else if (event.type == m_display->damageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (mapped.count(damage.drawable))
                    sample.firstPaintMs = millisecondsSince(start, now);
            }
        }
    }
    child.terminate();
    sample.cpuMs = child.cpuMs();
    return sample;
}
