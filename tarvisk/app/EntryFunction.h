#pragma once

#include "common/HostMode.h"
#include "tarvisk_export.h"

#include <QString>

#include <optional>

class QWidget;

namespace tvk {

class tarvisk;

// The current window object; replaced by every call of main. Earlier ones are
// kept by the WindowKeeper until their windows close.
TARVISK_EXPORT extern tarvisk* _tarviskWndInst;

// The entry function of the standalone program. It settles the host mode as
// "Standalone" without starting Python. When it creates the application
// object from argc/argv it runs the event loop and returns its exit code;
// with an application object that already exists it shows the window without
// a parent and returns 1 (true) at once. Errors while building the window are
// thrown as std::exception.
TARVISK_EXPORT int main(const std::optional<QString>& tarvisk_preset, int& argc, char** argv);

// The steps that every row of the entry function shares: a new window object
// for the preset root, stored in _tarviskWndInst (the earlier one handed to
// the WindowKeeper), then shown with `parent`. When showing fails the new
// object stays in _tarviskWndInst and the error reaches the caller.
TARVISK_EXPORT tarvisk& openWindow(const std::optional<QString>& tarvisk_preset, QWidget* parent);
// The same for a standalone palette that stays hidden until presented
// (tarvisk::prepare).
TARVISK_EXPORT tarvisk& openHiddenWindow(const std::optional<QString>& tarvisk_preset);
// Deletes every window object, for the end of the standalone program's event
// loop: they must go before the application object they use.
TARVISK_EXPORT void releaseWindows();
// The same for a palette docked in a host's `container` (tarvisk::showDocked).
TARVISK_EXPORT tarvisk& openDockedWindow(const std::optional<QString>& tarvisk_preset, QWidget* container);

} // namespace tvk
