#include "python/QtForPython.h"

#include <QWidget>

namespace py = pybind11;

namespace tvk {

py::module_ QtForPython::shiboken(const char** pyside)
{
    try {
        py::module_ module = py::module_::import("shiboken6");
        *pyside = "PySide6.QtWidgets";
        return module;
    } catch (const py::error_already_set&) {
        // A Qt 5 host ships shiboken2 only; its import error is the one to report.
    }
    py::module_ module = py::module_::import("shiboken2");
    *pyside = "PySide2.QtWidgets";
    return module;
}

std::uintptr_t QtForPython::addressOf(py::handle wrapper)
{
    const char* pyside = nullptr;
    const py::object pointers = shiboken(&pyside).attr("getCppPointer")(wrapper);
    // getCppPointer gives a tuple of addresses, one per C++ base; the first is the object.
    const py::int_ address(pointers[py::int_(0)]);
    return address.cast<std::uintptr_t>();
}

py::object QtForPython::wrap(QWidget* widget)
{
    const char* pyside = nullptr;
    const py::module_ module = shiboken(&pyside);
    const py::object widgetClass = py::module_::import(pyside).attr("QWidget");
    return module.attr("wrapInstance")(reinterpret_cast<std::uintptr_t>(widget), widgetClass);
}

} // namespace tvk
