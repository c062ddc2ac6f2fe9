#pragma once

#include "tarvisk_export.h"

#include <exception>
#include <utility>

namespace tvk {

// Writes a failure that ended a user action to the error output.
TARVISK_EXPORT void reportFailure(const char* action, const std::exception& error);

// Runs one user action started by a signal: a failure ends the action, is
// reported on the error output, and the window carries on.
template <typename Action>
void runReported(const char* action, Action&& run)
{
    try {
        std::forward<Action>(run)();
    } catch (const std::exception& error) {
        reportFailure(action, error);
    }
}

} // namespace tvk
