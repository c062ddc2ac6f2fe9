#include <pybind11/pybind11.h>

#include "python/PythonEntry.h"

#include "app/EntryFunction.h"
#include "app/ItemsByName.h"
#include "common/FailureReport.h"
#include "host/HostKeyGuard.h"
#include "mainwindow/tarvisk.h"
#include "presets/PresetItems.h"
#include "python/HostMainWindow.h"
#include "python/HostSide.h"
#include "python/MaxDock.h"
#include "python/MayaDock.h"

#include <QApplication>

#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace tvk {

namespace {

// The arguments that the application object keeps pointers to.
struct CommandLine {
    std::vector<std::string> arguments;
    std::vector<char*> pointers;
    int argc = 0;
};

// sys.argv in the file-system encoding; an embedded interpreter may have none.
std::vector<std::string> pythonArgv()
{
    std::vector<std::string> arguments;
    const py::module_ sys = py::module_::import("sys");
    if (py::hasattr(sys, "argv")) {
        const py::object fsencode = py::module_::import("os").attr("fsencode");
        for (const py::handle argument : sys.attr("argv"))
            arguments.push_back(fsencode(argument).cast<std::string>());
    }
    if (arguments.empty())
        arguments.emplace_back("python");
    return arguments;
}

} // namespace

void PythonEntry::createApplication()
{
    // Never freed: Qt keeps argc/argv for the life of the application object,
    // which lives until the process ends.
    auto* commandLine = new CommandLine;
    commandLine->arguments = pythonArgv();
    for (std::string& argument : commandLine->arguments)
        commandLine->pointers.push_back(argument.data());
    commandLine->pointers.push_back(nullptr);
    commandLine->argc = int(commandLine->arguments.size());
    new QApplication(commandLine->argc, commandLine->pointers.data());
}

int PythonEntry::runEventLoop()
{
    // Other Python threads go on while the loop runs; clicks take the lock
    // themselves when they run Python.
    py::gil_scoped_release unlocked;
    return QApplication::exec();
}

void PythonEntry::endProcess(int exitCode)
{
    PyErr_SetObject(PyExc_SystemExit, py::int_(exitCode).ptr());
    throw py::error_already_set();
}

void PythonEntry::requireWidgets()
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (existing && !qobject_cast<QApplication*>(existing))
        throw std::runtime_error("this process runs a Qt application object without widgets (a host without its "
                                 "user interface); tarvisk's windows and boxes cannot be shown here");
}

bool PythonEntry::main(const std::optional<QString>& tarvisk_preset)
{
    // Widgets under a QCoreApplication would abort the host process.
    requireWidgets();
    const bool ownApplication = !QApplication::instance();
    QWidget* parent = nullptr;
    if (ownApplication)
        createApplication();
    else
        parent = HostMainWindow::find(_mode);

    tarvisk& window = openWindow(tarvisk_preset, parent);
    if (parent)
        HostKeyGuard::install(*window.ui);
    if (parent && _mode == QLatin1String("3dsmax"))
        HostMainWindow::disableMaxAccelerators(window.ui);
    HostSide::paletteOpened();

    if (_mode == QLatin1String("Standalone") && ownApplication)
        endProcess(runEventLoop());
    return true;
}

bool PythonEntry::dock(const std::optional<QString>& tarvisk_preset)
{
    requireWidgets();
    if (!QApplication::instance() || _mode == QLatin1String("Standalone"))
        return main(tarvisk_preset);
    if (_mode == QLatin1String("maya"))
        MayaDock::dock(tarvisk_preset);
    else
        MaxDock::dock(tarvisk_preset);
    HostSide::paletteOpened();
    return true;
}

bool PythonEntry::run(const QString& preset, const QString& item, const std::optional<QString>& tarvisk_preset)
{
    requireWidgets();
    if (!QApplication::instance())
        createApplication();
    std::optional<QString> unknown;
    bool ran = false;
    {
        // As a click from the event loop: whatever runs takes the lock for
        // itself, and a box that waits for the user keeps no other thread.
        const py::gil_scoped_release unlocked;
        try {
            ran = runItemByName(tarvisk_preset, preset, item);
        } catch (const UnknownItem& error) {
            unknown = QString::fromUtf8(error.what());
        } catch (const std::exception& error) {
            reportFailure("running the item", error);
        }
    }
    if (unknown) {
        writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(*unknown));
        PyErr_SetString(PyExc_LookupError, unknown->toUtf8().constData());
        throw py::error_already_set();
    }
    return ran;
}

} // namespace tvk
