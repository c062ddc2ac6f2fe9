#include <pybind11/embed.h>

#include "python/PythonInterpreter.h"

#include "Paths.h"
#include "common/FailureReport.h"
#include "common/PackageFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace tvk {

namespace {

bool startedHere = false;
std::optional<std::string> startFailure;

QString launcherProgram()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void setConfigString(PyConfig& config, wchar_t** field, const QString& value)
{
    const std::wstring wide = value.toStdWString();
    const PyStatus status = PyConfig_SetString(&config, field, wide.c_str());
    if (PyStatus_Exception(status)) {
        PyConfig_Clear(&config);
        throw std::runtime_error(status.err_msg ? status.err_msg : "cannot configure Python");
    }
}

// Named after the launcher itself, the interpreter never looks its home up
// through PATH, where another Python may come first: it falls back to the
// installation that its library belongs to.
void initialise()
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 0; // Ctrl+C and SIGPIPE stay the launcher's
    config.parse_argv = 0;
    config.configure_c_stdio = 0; // the launcher's own streams stay as they are
    const QString program = launcherProgram();
    if (!program.isEmpty())
        setConfigString(config, &config.program_name, program);
    py::initialize_interpreter(&config, 0, nullptr, false);
}

// Scripts that start sys.executable must get a Python, not a second
// launcher; the embedding makes sys.executable the launcher's path.
void pointExecutableAtPython()
{
    py::module_ sys = py::module_::import("sys");
    py::module_ os = py::module_::import("os");
    const QString program = launcherProgram();
    if (program.isEmpty() || QString::fromStdString(py::str(sys.attr("executable"))) != program)
        return;
    const QString base = QString::fromStdString(py::str(sys.attr("base_exec_prefix")));
    const QString version = QStringLiteral("%1.%2").arg(PY_MAJOR_VERSION).arg(PY_MINOR_VERSION);
#ifdef Q_OS_WIN
    const QString candidate = paths::join(base, QStringLiteral("python.exe"));
#else
    const QString candidate = paths::join(paths::join(base, QStringLiteral("bin")), QStringLiteral("python") + version);
#endif
    if (!QFileInfo(candidate).isExecutable())
        return;
    sys.attr("executable") = py::str(candidate.toStdString());
    sys.attr("_base_executable") = py::str(candidate.toStdString());
}

void startEmbedded()
{
    initialise();
    startedHere = true;
    try {
        PythonInterpreter::addSitePackages();
        pointExecutableAtPython();
    } catch (const py::error_already_set& error) {
        writeErrorOutput(QStringLiteral("tarvisk: setting up Python: %1\n").arg(QString::fromUtf8(error.what())));
    }
    // The lock is taken again by each run; this thread's state is kept by
    // Python and found again by PyGILState_Ensure.
    PyEval_SaveThread();
}

} // namespace

void PythonInterpreter::ensureStarted()
{
    if (startFailure)
        throw std::runtime_error(*startFailure);
    if (Py_IsInitialized())
        return;
    try {
        startEmbedded();
    } catch (const std::exception& error) {
        startFailure = std::string("cannot start Python: ") + error.what();
        throw std::runtime_error(*startFailure);
    }
}

bool PythonInterpreter::embedded()
{
    return startedHere;
}

void PythonInterpreter::addSitePackages()
{
    extendSearchPath(paths::join(tarvisk_path(), QStringLiteral("site-packages")));
}

void PythonInterpreter::extendSearchPath(const QString& folder)
{
    py::list path = py::module_::import("sys").attr("path");
    const py::str entry(folder.toStdString());
    if (path.contains(entry) || !QFileInfo(folder).isDir())
        return;
    path.insert(0, entry);
}

} // namespace tvk
