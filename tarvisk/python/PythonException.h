#pragma once

#include "tarvisk_python_export.h"

#include <stdexcept>
#include <string>

namespace tvk {

// A Python failure carried out of the interpreter, for the click handler to
// report: what() holds the traceback, the type and the value as Python
// formats them.
class TARVISK_PYTHON_EXPORT PythonException : public std::runtime_error {
public:
    explicit PythonException(const std::string& description);
};

} // namespace tvk
