/*
 * Runs Python source and reads Python files under an interpreter lock that the caller already
 * holds. Both functions turn a raised Python error into a ScriptFailure value through
 * pythonfailure::report. A caller reads a file first, checks its failure, and only then hands the
 * text to the run.
 */
#include "python/PythonFailure.h"
#include "python/QStringCaster.h"

#include "python/PythonRun.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace tvk::pythonrun {

namespace {

// Output of the script reaches the launcher's streams now, not when a
// buffer happens to fill up.
void flushStreams()
{
    try {
        const py::module_ sys = py::module_::import("sys");
        for (const char* name : {"stdout", "stderr"}) {
            const py::object stream = sys.attr(name);
            if (!stream.is_none())
                stream.attr("flush")();
        }
    } catch (const py::error_already_set&) {
        // A stream that cannot flush has nothing to say to anyone.
    }
}

} // namespace

std::optional<ScriptFailure> runInFreshNamespace(const QString& source, const QString& fileName,
                                                 const std::optional<QString>& path)
{
    py::dict names;
    names["__name__"] = "__main__";
    if (path)
        names["__file__"] = *path;
    std::optional<ScriptFailure> failure;
    try {
        const py::module_ builtins = py::module_::import("builtins");
        // Without dont_inherit, compile would take over the __future__ settings of the Python code
        // that is calling at that moment.
        const py::object code = builtins.attr("compile")(source, fileName, "exec",
                                                         "dont_inherit"_a = true);
        // One dict for both makes top-level names visible inside the script's own functions, as in
        // a module.
        builtins.attr("exec")(code, names, names);
    } catch (const py::error_already_set& error) {
        failure = pythonfailure::report(error);
    }
    // Reached after a failure too, since the catch above falls through.
    flushStreams();
    return failure;
}

SourceFile readSourceFile(const QString& path)
{
    SourceFile file;
    try {
        const py::object stream = py::module_::import("io").attr("open")(path, "r", "encoding"_a = "utf-8-sig");
        try {
            file.text = pythonfailure::toQString(stream.attr("read")());
        } catch (const py::error_already_set&) {
            // Closes the file now, then passes the read error, such as bytes that are not UTF-8,
            // to the outer catch.
            stream.attr("close")();
            throw;
        }
        stream.attr("close")();
    } catch (const py::error_already_set& error) {
        file.failure = pythonfailure::report(error);
    }
    return file;
}

} // namespace tvk::pythonrun
