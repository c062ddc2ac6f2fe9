/*
 * Exposes window objects to Python through instances that hold a guarded pointer and never own the
 * window. bind has to register the class before wrap is used, because pybind11 cannot cast an
 * unregistered type. Fields and operations go through WindowReference::get, which throws once the
 * window is gone; pybind11 hands that to Python as a RuntimeError. The released flag, comparison,
 * hash and repr avoid get, so they still work afterwards.
 */
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/QStringCaster.h"

#include "python/PythonWindowObject.h"

#include "mainwindow/tarvisk.h"

#include <QPointer>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace tvk {

namespace {

struct WindowReference {
    QPointer<tarvisk> window;
    // Identity for == and hash, fixed even after the object is released.
    const void* identity = nullptr;

    tarvisk& get() const
    {
        if (!window)
            throw std::runtime_error("this tarvisk window object has been released (its window was closed)");
        return *window;
    }
};

// A method of the window object that Python may call.
template <typename Result, typename... Args>
auto callOn(Result (tarvisk::*method)(Args...))
{
    // The lambda takes the reference as Python's self, so a method of the window can be bound on a
    // class that is not the window. Args repeat the method's own parameter types, and forward
    // keeps references as references.
    return [method](const WindowReference& self, Args... args) -> Result {
        return (self.get().*method)(std::forward<Args>(args)...);
    };
}

// A const method has a different pointer type, which the overload above does not match.
template <typename Result, typename... Args>
auto callOn(Result (tarvisk::*method)(Args...) const)
{
    return [method](const WindowReference& self, Args... args) -> Result {
        return (self.get().*method)(std::forward<Args>(args)...);
    };
}

void bindFields(py::class_<WindowReference>& cls)
{
    // Looked up on every read and returned by value, so Python gets the state of that moment and a
    // later change needs a new read.
    cls.def_property_readonly("tarvisk_preset", [](const WindowReference& self) { return self.get().tarvisk_preset; })
        .def_property_readonly("preset", [](const WindowReference& self) { return self.get().preset; })
        .def_property_readonly("modified", [](const WindowReference& self) { return self.get().modified; })
        .def_property_readonly("baseDir", [](const WindowReference& self) { return self.get().baseDir; })
        .def_property_readonly("released", [](const WindowReference& self) { return self.window.isNull(); });
}

void bindOperations(py::class_<WindowReference>& cls)
{
    cls.def("getPresetPath", callOn(&tarvisk::getPresetPath))
        .def("getAvailableLanguages",
             [](const WindowReference& self) {
                 // The stl.h casters turn a std::vector into a Python list; QStringList has no
                 // caster among these includes.
                 const QStringList languages = self.get().getAvailableLanguages();
                 return std::vector<QString>(languages.begin(), languages.end());
             })
        .def("getImgPath", callOn(&tarvisk::getImgPath), py::arg("name"))
        .def("setModified", callOn(&tarvisk::setModified), py::arg("flg"))
        .def("_call_PythonCode", callOn(&tarvisk::_call_PythonCode), py::arg("code"),
             py::arg("path") = std::optional<QString>())
        .def("_call_PythonFile", callOn(&tarvisk::_call_PythonFile), py::arg("path"))
        .def("_call_MELCode", callOn(&tarvisk::_call_MELCode), py::arg("code"))
        .def("_call_MELFile", callOn(&tarvisk::_call_MELFile), py::arg("path"))
        .def("_call_MaxScriptCode", callOn(&tarvisk::_call_MaxScriptCode), py::arg("code"))
        .def("_call_MaxScriptFile", callOn(&tarvisk::_call_MaxScriptFile), py::arg("path"));
}

void bindIdentity(py::class_<WindowReference>& cls)
{
    // Two references to the same window object compare equal.
    cls.def("__eq__",
            [](const WindowReference& self, const WindowReference& other) {
                // Compares the stored addresses, because the guarded pointers of two different
                // released windows are both null and would look equal.
                return self.identity == other.identity;
            })
        .def("__hash__", [](const WindowReference& self) { return std::hash<const void*>()(self.identity); })
        .def("__repr__", [](const WindowReference& self) {
            return self.window ? QStringLiteral("<tarvisk window object>")
                               : QStringLiteral("<tarvisk window object (released)>");
        });
}

} // namespace

void PythonWindowObject::bind(py::module_& module)
{
    // No constructor is bound, so Python cannot create instances itself; they come from wrap.
    py::class_<WindowReference> cls(module, "tarvisk",
                                    "The tarvisk window object: state, models and the visible window.");
    bindFields(cls);
    bindOperations(cls);
    bindIdentity(cls);
}

py::object PythonWindowObject::wrap(tarvisk* window)
{
    if (!window)
        return py::none();
    // Both members start from the same pointer: the first turns null when the window is destroyed,
    // the second keeps the address.
    return py::cast(WindowReference{window, window});
}

} // namespace tvk
