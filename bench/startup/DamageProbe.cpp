/*
 * Times a program's first paint by following X events. measure() empties the shared display's
 * queue, spawns the program, then attaches a damage object to new windows, notes which are mapped,
 * and stops at the first damage on one of those. A program that ends early or passes the deadline
 * raises an exception, and the child is killed as it goes out of scope.
 */
#include "DamageProbe.h"

#include "ChildProcess.h"
#include "DamageDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <set>
#include <stdexcept>

namespace {

constexpr long long timeoutNs = 60LL * 1000000000LL;

} // namespace

struct DamageProbe::Display : DamageDisplay {
};

DamageProbe::DamageProbe()
    : m_display(std::make_unique<Display>())
{
}

// Defined here because unique_ptr needs the complete Display to delete it.
DamageProbe::~DamageProbe() = default;

std::string DamageProbe::description() const
{
    return "X DAMAGE on the program's top-level windows (first pixels drawn after map)";
}

StartSample DamageProbe::measure(const std::vector<std::string>& command)
{
    ::Display* x = m_display->x();
    // Events left from an earlier run would otherwise count for this one.
    m_display->drain();
    StartSample sample;
    std::set<Window> mapped;
    const long long start = monotonicNow();
    ChildProcess child(command, {});
    const long long deadline = start + timeoutNs;
    while (sample.firstPaintMs < 0) {
        if (child.ended())
            throw std::runtime_error("the program ended without painting");
        // The wait can also return false a little early, so the clock decides.
        if (!m_display->waitForEvent(deadline) && monotonicNow() >= deadline)
            throw std::runtime_error("no first paint within a minute");
        while (XPending(x) && sample.firstPaintMs < 0) {
            XEvent event;
            XNextEvent(x, &event);
            const long long now = monotonicNow();
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                // ReportNonEmpty notifies when damage goes from none to some, which is enough for
                // a first paint.
                XDamageCreate(x, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(x);
            } else if (event.type == MapNotify) {
                mapped.insert(event.xmap.window);
                if (sample.mapMs < 0)
                    sample.mapMs = millisecondsSince(start, now);
            } else if (event.type == m_display->damageNotify()) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (mapped.count(damage.drawable))
                    sample.firstPaintMs = millisecondsSince(start, now);
            }
        }
    }
    // The processor time is known only after the child is reaped.
    child.terminate();
    sample.cpuMs = child.cpuMs();
    return sample;
}
