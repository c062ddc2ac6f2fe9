#include <pybind11/pybind11.h>

#include "python/HostSide.h"

#include "common/FailureReport.h"
#include "host/Host.h"
#include "hostcommands/HostCommandSync.h"
#include "presets/PresetFolder.h"
#include "python/MaxHost.h"
#include "python/MayaHost.h"

#include <memory>

namespace py = pybind11;

namespace tvk {

namespace {

// Never destroyed (a Qt object may go only before the application object
// does, and that may outlive Python); stopped as Python ends.
HostCommandSync* sync = nullptr;

} // namespace

void HostSide::settle(const QString& mode)
{
    if (mode == QLatin1String("maya"))
        Host::install(std::make_unique<MayaHost>());
    else if (mode == QLatin1String("3dsmax"))
        Host::install(std::make_unique<MaxHost>());
    if (!Host::current().takesCommands())
        return;
    try {
        // The presets that commands run by name: those of the default preset root.
        sync = new HostCommandSync(Host::current(), presetfolder::presetRoot(std::nullopt));
        py::module_::import("atexit").attr("register")(py::cpp_function([] { sync->stop(); }));
    } catch (const std::exception& error) {
        reportFailure("making the items host commands", error);
        return;
    }
    sync->sync();
}

void HostSide::paletteOpened()
{
    if (sync)
        sync->sync();
}

} // namespace tvk
