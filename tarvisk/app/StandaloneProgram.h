#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>

namespace tvk {

// The standalone program's palette: one per user and preset root. A start
// while that palette runs brings it to the front and returns 0 at once;
// otherwise it makes the application object, opens the palette (`hidden`:
// waiting in the background until summoned), keeps it at hand
// (ResidentPalette) and runs the event loop, returning its exit code. A
// palette that cannot be shared (no private place for its name, or a
// running palette that does not answer) opens all the same, with one line
// on the error output. Errors while building the window are thrown as
// std::exception, as by main.
TARVISK_EXPORT int runStandalone(const std::optional<QString>& tarvisk_preset, bool hidden, int& argc, char** argv);

} // namespace tvk
