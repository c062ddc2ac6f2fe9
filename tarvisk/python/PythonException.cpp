/*
 * Passes the description on unchanged, so `what()` returns exactly that text.
 */
#include "python/PythonException.h"

namespace tvk {

PythonException::PythonException(const std::string& description)
    : std::runtime_error(description)
{
}

} // namespace tvk
