/*
 * Derives the host mode from the Python modules that can be imported and stores it once in _mode.
 */
#include <pybind11/pybind11.h>

#include "HostDetection.h"

#include "EntryFunction.h"

namespace py = pybind11;

namespace tvk {

bool HostDetection::s_decided = false;

QString HostDetection::decide(const ModuleProbe& canImport)
{
    QString mode = QStringLiteral("Standalone");
    if (canImport("pymxs") && (canImport("MaxPlus") || canImport("qtmax")))
        mode = QStringLiteral("3dsmax");
    // Checked last, so it wins: pymxs, qtmax and maya together give "maya", while pymxs alone
    // stays "Standalone".
    if (canImport("maya"))
        mode = QStringLiteral("maya");
    return mode;
}

QString HostDetection::detect()
{
    return decide(&HostDetection::canImport);
}

bool HostDetection::canImport(const char* name)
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

void HostDetection::decideOnce(const std::function<QString()>& decision)
{
    if (s_decided)
        return;
    _mode = decision();
    // Set only after the decision has returned; one that throws leaves the next call to try again.
    s_decided = true;
}

} // namespace tvk
