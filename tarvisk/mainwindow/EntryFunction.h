#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

class QWidget;

namespace tvk {

class tarvisk;

// Host mode: "Standalone", "maya" or "3dsmax"; decided once when the module
// loads. The standalone program never changes it.
TARVISK_EXPORT extern QString _mode;

// The current window object; replaced by every call of main.
TARVISK_EXPORT extern tarvisk* _tarviskWndInst;

// The entry function. Standalone (when it creates the application object from
// argc/argv) it runs the event loop and returns its exit code; otherwise it
// shows the window and returns 1 (true) at once. Errors while building the
// window are thrown as std::exception.
TARVISK_EXPORT int main(const std::optional<QString>& tarvisk_preset, int& argc, char** argv);

} // namespace tvk
