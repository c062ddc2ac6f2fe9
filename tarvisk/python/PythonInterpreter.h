#pragma once

#include "tarvisk_python_export.h"

#include <QString>

namespace tvk {

// The process's Python interpreter. Inside a host it is the host's, used as
// it is. The standalone program starts its embedded one on the first Python
// item, so that start-up pays nothing for it, and then releases the global
// interpreter lock: every run takes the lock for its own duration (for
// example with pybind11::gil_scoped_acquire).
class TARVISK_PYTHON_EXPORT PythonInterpreter {
public:
    // Makes sure an interpreter is running. Call without holding the lock.
    // Throws std::runtime_error when the embedded interpreter cannot start;
    // it is then not tried again.
    static void ensureStarted();

    // True when this library started the interpreter itself.
    static bool embedded();

    // Puts the package's "site-packages" folder at the front of sys.path
    // (see extendSearchPath). Done once when the embedded interpreter
    // starts; the host module calls it when a host's Python imports it.
    // Requires the lock.
    static void addSitePackages();

    // Inserts `folder` at position 0 of sys.path when the folder exists and
    // sys.path does not list it yet (exact text); otherwise leaves sys.path
    // unchanged. Requires the lock.
    static void extendSearchPath(const QString& folder);
};

} // namespace tvk
