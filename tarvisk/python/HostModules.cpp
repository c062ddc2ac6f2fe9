#include <pybind11/pybind11.h>

#include "python/HostModules.h"

#include "host/HostDetection.h"

namespace py = pybind11;

namespace tvk {

QString HostModules::detect()
{
    return HostDetection::decide(&HostModules::canImport);
}

bool HostModules::canImport(const char* name)
{
    try {
        py::module_::import(name);
        return true;
    } catch (const py::error_already_set&) {
        // Fetching the error into the exception object has cleared it.
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tvk
