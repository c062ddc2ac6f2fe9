#pragma once

#include <pybind11/pybind11.h>

#include "execution/ScriptEngine.h"
#include "python/PythonException.h"

#include <QString>

namespace tvk::pythonfailure {

// All of these require the interpreter lock.

// A Python text as a QString; characters that UTF-8 cannot carry are
// written as backslash escapes instead of failing.
QString toQString(pybind11::handle text);

// str() of the failure's value, as Python's own traceback shows it.
QString valueText(const pybind11::error_already_set& error);

// The failure as a C++ exception whose what() is the formatted traceback.
PythonException toException(const pybind11::error_already_set& error);

// Reports a failed Python item: type and value on sys.stdout, the trace on
// sys.stderr (the host's script console inside a host), both flushed; the
// interpreter's error indicator is left clear. Returns the value's text and
// the trace.
ScriptFailure report(const pybind11::error_already_set& error);

} // namespace tvk::pythonfailure
