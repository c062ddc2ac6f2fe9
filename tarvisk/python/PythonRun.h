#pragma once

#include "execution/ScriptEngine.h"
#include "tarvisk_python_export.h"

#include <QString>

#include <optional>

namespace tvk::pythonrun {

// Both require the interpreter lock. A failure is reported as a failed
// Python item is (pythonfailure::report) and returned, for the caller to
// show once it has let go of the lock.

// Compiles `source` as a module under `fileName` and runs it in a fresh
// namespace that holds __name__ = "__main__" and, only when `path` is
// given, __file__ = path. The namespace serves as globals and locals.
// Returns nothing when the code ran to its end. Whatever the script raises,
// SystemExit included, ends up here and never ends the process.
TARVISK_PYTHON_EXPORT std::optional<ScriptFailure> runInFreshNamespace(const QString& source, const QString& fileName,
                                                                const std::optional<QString>& path);

struct SourceFile {
    QString text;                  // with LF line ends
    std::optional<ScriptFailure> failure; // the reported failure
};

// Reads a Python file whole as Python reads source text: UTF-8 (a leading
// byte-order mark skipped), every line end turned into LF.
TARVISK_PYTHON_EXPORT SourceFile readSourceFile(const QString& path);

} // namespace tvk::pythonrun
