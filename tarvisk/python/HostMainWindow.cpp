#include <pybind11/pybind11.h>

#include "python/HostMainWindow.h"

#include "python/QtForPython.h"

#include <QApplication>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace tvk {

namespace {

// MaxPlus where it exists (up to 3ds Max 2021), else qtmax.
py::module_ maxWindowModule()
{
    try {
        return py::module_::import("MaxPlus");
    } catch (const py::error_already_set&) {
        // Current 3ds Max: no MaxPlus; a failing qtmax import is the error to report.
    }
    return py::module_::import("qtmax");
}

} // namespace

QWidget* HostMainWindow::find(const QString& mode)
{
    if (mode == QLatin1String("maya"))
        return maya();
    if (mode == QLatin1String("3dsmax"))
        return max();
    return nullptr;
}

QWidget* HostMainWindow::maya()
{
    // Loaded only now, not at module load.
    const py::module_ openMayaUi = py::module_::import("maya.OpenMayaUI");
    const py::object pointer = openMayaUi.attr("MQtUtil").attr("mainWindow")();
    // The pointer object converts to the address as a whole number.
    const py::int_ address(pointer);
    return widgetAt(address.cast<std::uintptr_t>(), "maya.OpenMayaUI.MQtUtil.mainWindow()");
}

QWidget* HostMainWindow::max()
{
    const py::module_ module = maxWindowModule();
    const py::object wrapper = module.attr("GetQMaxMainWindow")();
    const std::string accessor = py::str(module.attr("__name__")).cast<std::string>() + ".GetQMaxMainWindow()";
    return widgetAt(QtForPython::addressOf(wrapper), accessor.c_str());
}

QWidget* HostMainWindow::widgetAt(std::uintptr_t address, const char* accessor)
{
    if (address == 0)
        throw std::runtime_error(std::string(accessor) + " gave no main window");
    auto* candidate = reinterpret_cast<QWidget*>(address);
    if (!QApplication::allWidgets().contains(candidate))
        throw std::runtime_error(std::string(accessor) +
                                 " gave an address that is no widget of this application (is the module "
                                 "built against the host's Qt?)");
    return candidate;
}

void HostMainWindow::disableMaxAccelerators(QWidget* window)
{
    py::object qtmax;
    try {
        qtmax = py::module_::import("qtmax");
    } catch (const py::error_already_set&) {
        return; // 3ds Max before qtmax: nothing to switch off
    }
    if (!window || !py::hasattr(qtmax, "DisableMaxAcceleratorsOnFocus"))
        return;
    qtmax.attr("DisableMaxAcceleratorsOnFocus")(QtForPython::wrap(window), true);
}

} // namespace tvk
