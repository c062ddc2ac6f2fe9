#pragma once

// The window object of class `tarvisk` as Python sees it, for example as
// `_tarvisk._tarviskWndInst`. Python holds only a guarded reference: a window
// object that has been released raises an error instead of being used.

#include <pybind11/pybind11.h>

namespace tvk {

class tarvisk;

class PythonWindowObject {
public:
    // Adds the class `tarvisk` to the module.
    static void bind(pybind11::module_& module);
    // A Python object for `window`; None for null.
    static pybind11::object wrap(tarvisk* window);
};

} // namespace tvk
