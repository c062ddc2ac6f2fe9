#include "python/PythonFailure.h"
#include "python/QStringCaster.h"

#include "python/PythonScriptEngine.h"

#include "execution/FolderPart.h"
#include "execution/MelCommand.h"
#include "execution/PythonSource.h"
#include "execution/WorkingDirectory.h"
#include "python/PythonInterpreter.h"
#include "python/PythonOutputCopy.h"
#include "python/PythonRun.h"

#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace tvk {

namespace {

// Runs a call into a host's modules with the interpreter lock held. A Python
// failure (a missing host module, an error in the host's evaluation) ends
// the run as a C++ exception that carries its traceback.
template <typename Call>
auto inHost(Call&& call)
{
    PythonInterpreter::ensureStarted();
    py::gil_scoped_acquire lock;
    try {
        return call();
    } catch (const py::error_already_set& error) {
        throw pythonfailure::toException(error);
    }
}

// The truth of a host's result; a result without one counts as success.
bool truthOf(const py::object& result)
{
    const int truth = PyObject_IsTrue(result.ptr());
    if (truth < 0) {
        PyErr_Clear();
        return true;
    }
    return truth != 0;
}

PythonScriptEngine engine;
// Loading the module makes its engine the process's.
[[maybe_unused]] const bool installed = (ScriptEngine::install(engine), true);

} // namespace

std::optional<ScriptFailure> PythonScriptEngine::runPythonCode(const QString& code, const std::optional<QString>& path,
                                                               const QString& outputCopy)
{
    PythonInterpreter::ensureStarted();
    const QString source = pythonsource::withoutCodingLines(code);
    const QString fileName = pythonsource::compileName(path);
    py::gil_scoped_acquire lock;
    const PythonOutputCopy copy(outputCopy);
    return pythonrun::runInFreshNamespace(source, fileName, path);
}

std::optional<ScriptFailure> PythonScriptEngine::runPythonFile(const QString& path, const QString& outputCopy)
{
    PythonInterpreter::ensureStarted();
    pythonrun::SourceFile file;
    {
        py::gil_scoped_acquire lock;
        const PythonOutputCopy copy(outputCopy);
        file = pythonrun::readSourceFile(path);
    }
    if (file.failure)
        return file.failure;
    // The file was found from the current folder, but its own folder is
    // where it runs; a bare name has none to enter.
    const QString folder = folderpart::of(path);
    if (folder.isEmpty())
        throw std::runtime_error("\"" + path.toStdString() + "\" has no folder part to run in");
    const WorkingDirectory inScriptFolder(folder);
    return runPythonCode(file.text, path, outputCopy);
}

bool PythonScriptEngine::runMaxScriptFile(const QString& path)
{
    return inHost([&] {
        py::module_::import("pymxs").attr("runtime").attr("executeScriptFile")(path);
        return true;
    });
}

bool PythonScriptEngine::runMaxScriptCode(const QString& code)
{
    return inHost([&] {
        // Older 3ds Max evaluates through MaxPlus; current releases have
        // only pymxs.
        py::object maxPlus;
        try {
            maxPlus = py::module_::import("MaxPlus");
        } catch (const py::error_already_set& error) {
            if (!error.matches(PyExc_ImportError))
                throw;
        }
        if (maxPlus)
            return truthOf(maxPlus.attr("Core").attr("EvalMAXScript")(code));
        return truthOf(py::module_::import("pymxs").attr("runtime").attr("execute")(code));
    });
}

bool PythonScriptEngine::runMELFile(const QString& path)
{
    return inHost([&] {
        py::module_::import("maya.mel").attr("eval")(melcommand::sourceFile(path));
        return true;
    });
}

bool PythonScriptEngine::runMELCode(const QString& code)
{
    return inHost([&] {
        py::module_::import("maya.mel").attr("eval")(code);
        return true;
    });
}

} // namespace tvk
