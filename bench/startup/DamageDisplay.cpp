/*
 * Opens the X connection, checks for DAMAGE and subscribes to window events on the root, then lets
 * callers empty the queue or wait on it with a deadline.
 */
#include "DamageDisplay.h"

#include "PaintProbe.h"

#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <stdexcept>

namespace {

// Windows of a program that was just killed vanish under our requests.
int ignoreErrors(::Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

DamageDisplay::DamageDisplay()
{
    m_x = XOpenDisplay(nullptr);
    if (!m_x)
        throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    int damageError = 0;
    if (!XDamageQueryExtension(m_x, &m_damageEvent, &damageError)) {
        XCloseDisplay(m_x);
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
    // The handler holds for the whole process; Xlib's default one would exit on such an error.
    XSetErrorHandler(ignoreErrors);
    XSelectInput(m_x, DefaultRootWindow(m_x), SubstructureNotifyMask);
    XSync(m_x, False);
}

DamageDisplay::~DamageDisplay()
{
    XCloseDisplay(m_x);
}

int DamageDisplay::damageNotify() const
{
    return m_damageEvent + XDamageNotify;
}

void DamageDisplay::drain()
{
    XSync(m_x, False);
    while (XPending(m_x)) {
        XEvent event;
        XNextEvent(m_x, &event);
    }
}

bool DamageDisplay::waitForEvent(long long until)
{
    // Xlib may already have read events off the socket, where poll would no longer see them.
    if (XPending(m_x))
        return true;
    const long long left = until - monotonicNow();
    if (left <= 0)
        return false;
    pollfd wanted{ConnectionNumber(m_x), POLLIN, 0};
    // Rounded up: 1.5 ms left polls for 2 ms, not 1.
    poll(&wanted, 1, static_cast<int>(left / 1000000) + 1);
    return XPending(m_x) > 0;
}
