#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace tvk {

// The error output: the process's stderr, or inside a host its script
// console (what the main module installs, see setErrorOutput). Every report
// that the program writes for the user goes through here. `text` is written
// as given (line ends included) and flushed.
TARVISK_EXPORT void writeErrorOutput(const QString& text);

// Takes the error output over from stderr. The writer returns false when it
// could not write (its stream is gone), and the text then goes to stderr after
// all. An empty writer gives the error output back to stderr.
using ErrorOutputWriter = std::function<bool(const QString& text)>;
TARVISK_EXPORT void setErrorOutput(ErrorOutputWriter writer);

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
