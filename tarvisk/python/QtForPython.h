#pragma once

// Crosses between Qt-for-Python wrappers (the host's PySide) and the widgets
// of this library, through the wrapper library's own pointer accessors.
// shiboken6 (Qt 6 hosts) is tried first, then shiboken2 (Qt 5 hosts).

#include <pybind11/pybind11.h>

#include <cstdint>

class QWidget;

namespace tvk {

class QtForPython {
public:
    // The address of the C++ object that a wrapper stands for.
    static std::uintptr_t addressOf(pybind11::handle wrapper);
    // A QWidget wrapper of the host's PySide for `widget`.
    static pybind11::object wrap(QWidget* widget);

private:
    // shiboken6 or shiboken2, and the PySide package that goes with it.
    static pybind11::module_ shiboken(const char** pyside);
};

} // namespace tvk
