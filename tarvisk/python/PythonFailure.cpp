/*
 * Turns a caught Python failure into text, either as a C++ exception or as console output plus a
 * returned record. Both ways take the traceback from `describe`, and each step has a fallback,
 * because the failing script may have damaged what the reporting relies on.
 */
#include "python/PythonFailure.h"

#include <cstdio>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tvk::pythonfailure {

namespace {

QString safeStr(py::handle object)
{
    // `str()` can run a `__str__` written in the script, which may itself raise.
    try {
        return toQString(py::str(object));
    } catch (const py::error_already_set&) {
        return QStringLiteral("<exception str() failed>");
    }
}

// A failure raised straight from a call out of C++ has no traceback.
py::object orNone(const py::object& object)
{
    return object ? object : py::none();
}

std::string describe(const py::error_already_set& error)
{
    try {
        const py::object lines = py::module_::import("traceback")
                                     .attr("format_exception")(error.type(), orNone(error.value()), orNone(error.trace()));
        return toQString(py::str("").attr("join")(lines)).toStdString();
    } catch (const std::exception&) {
        // If `traceback` cannot be used, pybind11's own description has to do.
        return error.what();
    }
}

} // namespace

QString toQString(py::handle text)
{
    const auto bytes = py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace"));
    if (!bytes)
        throw py::error_already_set();
    // Passing the size keeps text that follows an embedded null character.
    return QString::fromUtf8(PyBytes_AS_STRING(bytes.ptr()), PyBytes_GET_SIZE(bytes.ptr()));
}

QString valueText(const py::error_already_set& error)
{
    return safeStr(error.value());
}

PythonException toException(const py::error_already_set& error)
{
    return PythonException(describe(error));
}

ScriptFailure report(const py::error_already_set& error)
{
    // Both texts are made before anything is printed, so the fallback and the return value have
    // them even when the streams fail.
    const QString value = valueText(error);
    const QString trace = QString::fromStdString(describe(error));
    try {
        const py::module_ sys = py::module_::import("sys");
        py::print(error.type(), "file"_a = sys.attr("stdout"));
        py::print(py::str(value.toStdString()), "file"_a = sys.attr("stdout"), "flush"_a = true);
        py::module_::import("traceback")
            .attr("print_exception")(error.type(), orNone(error.value()), orNone(error.trace()),
                                     "file"_a = sys.attr("stderr"));
        sys.attr("stderr").attr("flush")();
    } catch (const std::exception&) {
        // The script may have broken the interpreter's streams; the
        // launcher's own still work.
        std::fprintf(stdout, "%s\n%s\n", safeStr(error.type()).toUtf8().constData(),
                     value.toUtf8().constData());
        std::fflush(stdout);
        std::fprintf(stderr, "%s", trace.toUtf8().constData());
        std::fflush(stderr);
    }
    // Leaves no pending error behind that a later Python call could mistake for its own.
    PyErr_Clear();
    return {value, trace};
}

} // namespace tvk::pythonfailure
