#pragma once

#include <X11/Xlib.h>

// A connection to an X display (Xvfb) with the DAMAGE extension, told of
// every top-level window created on it: what the probes that watch a
// program's paints from outside share.
class DamageDisplay {
public:
    DamageDisplay();
    ~DamageDisplay();
    DamageDisplay(const DamageDisplay&) = delete;
    DamageDisplay& operator=(const DamageDisplay&) = delete;

    ::Display* x() const { return m_x; }
    // The type of a DAMAGE notify event on this display.
    int damageNotify() const;
    // Throws away what is queued, after the server has answered all requests.
    void drain();
    // Waits until an event is queued or `until` (monotonic nanoseconds) has
    // passed; false when the time is up with nothing queued.
    bool waitForEvent(long long until);

private:
    ::Display* m_x = nullptr;
    int m_damageEvent = 0;
};
