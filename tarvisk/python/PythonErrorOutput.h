#pragma once

#include <QString>

namespace tvk {

// Inside a host the error output is the host's script console: Maya's Script
// Editor and the MAXScript Listener show what Python's sys.stderr gets, while
// the process's own stderr goes to a hidden window or nowhere.
class PythonErrorOutput {
public:
    // Sends the error output to sys.stderr from now on, until Python starts
    // to shut down (then back to stderr). Requires the interpreter lock.
    static void install();

    // Writes `text` to sys.stderr and flushes it, taking the interpreter
    // lock for the call; false when there is no usable sys.stderr. A Python
    // error pending on the calling thread is left as it was.
    static bool write(const QString& text);
};

} // namespace tvk
