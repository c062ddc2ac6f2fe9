#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <exception>

namespace tvk::startupfailure {

// Whether a failed start also shows a message box: only when nobody reads
// the error output (it is not a terminal) and there is a screen someone
// looks at (not the offscreen or minimal platform). A headless start never
// meets a box that waits for a click.
TARVISK_EXPORT bool wantsBox(bool errorOutputIsTerminal, const QString& platformName, bool hasScreen);

// The entry function notes the platform of the application object it made,
// which is gone by the time the failure reaches the launcher.
TARVISK_EXPORT void noteApplication();

// The standalone program's report of a start that failed: one line on the
// error output, and the message in a box when wantsBox says so.
TARVISK_EXPORT void report(const std::exception& error, int& argc, char** argv);

} // namespace tvk::startupfailure
