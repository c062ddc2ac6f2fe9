// The extension module `_tarvisk` that a host's Python (or any CPython 3)
// imports; the standalone program links the same library and never runs this.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/QStringCaster.h"

#include "app/EntryFunction.h"
#include "common/PackageFolder.h"
#include "host/HostDetection.h"
#include "python/HostModules.h"
#include "python/HostSide.h"
#include "python/MayaDock.h"
#include "python/PythonEntry.h"
#include "python/PythonErrorOutput.h"
#include "python/PythonInterpreter.h"
#include "python/PythonWindowObject.h"

#include <optional>

namespace py = pybind11;

namespace {

// An address inside this module's file.
void anchor() {}

// A preset root given as str, bytes or path-like object; None for none.
std::optional<QString> presetRoot(const py::object& argument)
{
    if (argument.is_none())
        return std::nullopt;
    const py::module_ os = py::module_::import("os");
    return os.attr("fsdecode")(os.attr("fspath")(argument)).cast<QString>();
}

// Module attributes that change after import are looked up when read.
py::object dynamicAttribute(const py::str& name)
{
    if (name.cast<std::string>() == "_tarviskWndInst")
        return tvk::PythonWindowObject::wrap(tvk::_tarviskWndInst);
    throw py::attribute_error("module '_tarvisk' has no attribute '" + name.cast<std::string>() + "'");
}

} // namespace

PYBIND11_MODULE(_tarvisk, module)
{
    module.doc() = "tarvisk, the launcher palette: call main() to open its window.";
    // The package is where the importing Python found this file.
    tvk::settlePackageFolder(tvk::libraryFileAt(reinterpret_cast<const void*>(&anchor)));
    module.attr("tarvisk_path") = tvk::tarvisk_path();
    // Python items import from the package's own folder first.
    tvk::PythonInterpreter::addSitePackages();
    tvk::HostDetection::decideOnce(&tvk::HostModules::detect);
    module.attr("_mode") = tvk::_mode;
    // Inside a host, reports belong in its script console; standalone they
    // stay on the process's stderr.
    if (tvk::_mode != QLatin1String("Standalone"))
        tvk::PythonErrorOutput::install();
    tvk::HostSide::settle(tvk::_mode);

    tvk::PythonWindowObject::bind(module);
    module.def(
        "main",
        [](const py::object& tarvisk_preset) { return tvk::PythonEntry::main(presetRoot(tarvisk_preset)); },
        py::arg("tarvisk_preset") = py::none(),
        "Opens a new tarvisk window; returns True once it is shown inside a host.");
    module.def(
        "dock",
        [](const py::object& tarvisk_preset) { return tvk::PythonEntry::dock(presetRoot(tarvisk_preset)); },
        py::arg("tarvisk_preset") = py::none(),
        "Opens the tarvisk palette docked in Maya or 3ds Max, or shows and raises it when it is open; where the "
        "host remembers its place. Without a host window it is main().");
    module.def(
        "run",
        [](const QString& preset, const QString& item, const py::object& tarvisk_preset) {
            return tvk::PythonEntry::run(preset, item, presetRoot(tarvisk_preset));
        },
        py::arg("preset"), py::arg("item"), py::arg("tarvisk_preset") = py::none(),
        "Runs the item named item of the preset named preset as a click on it would, whether or not a palette is "
        "open. Returns True when it ran (or started), False when it failed (reported as a click's failure is). "
        "Raises LookupError, and writes why to the error output, when there is no such preset or item.");
    // Maya's callbacks of the workspace control (its uiScript and closeCommand).
    module.def(
        "_restore_dock",
        [](const py::object& tarvisk_preset) { tvk::MayaDock::restore(presetRoot(tarvisk_preset)); },
        py::arg("tarvisk_preset") = py::none());
    module.def("_dock_closed", &tvk::MayaDock::closed);
    module.def("__getattr__", &dynamicAttribute);
}
