/*
 * Keeps the palette inside one Maya workspace control, which is looked up anew by its fixed name
 * on each call. `dock` makes or reuses the control and `restore` serves one that Maya has made;
 * both put the palette in through `fill`, which leaves a filled control alone. The two scripts
 * handed to Maya lead back into the module when it builds or closes the control.
 */
#include <pybind11/pybind11.h>
#include "python/QStringCaster.h"

#include "python/MayaDock.h"

#include "app/EntryFunction.h"
#include "common/FailureReport.h"
#include "host/HostKeyGuard.h"
#include "mainwindow/PaletteDock.h"
#include "mainwindow/tarvisk.h"
#include "python/HostMainWindow.h"

#include <QWidget>

#include <string>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tvk {

const char* const MayaDock::controlName = "tarviskWorkspaceControl";

namespace {

const char* const closeScript = "import _tarvisk; _tarvisk._dock_closed()";

py::object workspaceControl()
{
    return py::module_::import("maya.cmds").attr("workspaceControl");
}

} // namespace

// A preset root `C:\rigs` gives `_restore_dock('C:\\rigs')`, and no preset gives
// `_restore_dock(None)`.
QString MayaDock::uiScript(const std::optional<QString>& tarvisk_preset)
{
    // The preset root is written as a Python literal: any text survives.
    const py::object root = tarvisk_preset ? py::cast(*tarvisk_preset) : py::object(py::none());
    return QStringLiteral("import _tarvisk; _tarvisk._restore_dock(%1)")
        .arg(QString::fromStdString(py::repr(root).cast<std::string>()));
}

QWidget* MayaDock::control()
{
    const py::object pointer =
        py::module_::import("maya.OpenMayaUI").attr("MQtUtil").attr("findControl")(controlName);
    if (pointer.is_none())
        return nullptr;
    // Maya hands out a pointer object whose integer value is the address of the widget.
    const py::int_ address(pointer);
    return HostMainWindow::widgetAt(address.cast<std::uintptr_t>(), "maya.OpenMayaUI.MQtUtil.findControl()");
}

void MayaDock::fill(const std::optional<QString>& tarvisk_preset)
{
    QWidget* container = control();
    if (!container)
        throw std::runtime_error(std::string("Maya has no workspace control ") + controlName + " to put the palette in");
    // Maya runs the uiScript as it creates a control that shows at once:
    // the palette may be there already.
    if (PaletteDock::paletteIn(container))
        return;
    tarvisk& window = openDockedWindow(tarvisk_preset, container);
    PaletteDock::closeWithContainer(*container);
    HostKeyGuard::install(*window.ui);
    // The control's tab shows the palette's title, unsaved marker included.
    QObject::connect(window.ui, &QWidget::windowTitleChanged, container, [](const QString& title) {
        // Titles can change from Qt's event loop while this thread does not hold the lock.
        const py::gil_scoped_acquire lock;
        try {
            workspaceControl()(controlName, "edit"_a = true, "label"_a = title);
        } catch (const py::error_already_set& error) {
            // The failure is reported here because an exception must not leave a slot and pass
            // through Qt's event loop.
            reportFailure("labelling the workspace control", error);
        }
    });
}

void MayaDock::dock(const std::optional<QString>& tarvisk_preset)
{
    const py::object command = workspaceControl();
    if (!py::bool_(command(controlName, "exists"_a = true))) {
        // With `retain` off, closing the control deletes it and its contents, so `closeCommand`
        // has to end the palette first.
        command(controlName, "label"_a = "tarvisk", "retain"_a = false, "floating"_a = true,
                "uiScript"_a = uiScript(tarvisk_preset), "closeCommand"_a = closeScript);
    }
    // Needed on both paths: an existing control may be empty, and a new one may not have run its
    // uiScript yet.
    fill(tarvisk_preset);
    command(controlName, "edit"_a = true, "restore"_a = true);
    command(controlName, "edit"_a = true, "r"_a = true);
}

void MayaDock::restore(const std::optional<QString>& tarvisk_preset)
{
    fill(tarvisk_preset);
    // A control restored from the workspace may come without it.
    workspaceControl()(controlName, "edit"_a = true, "closeCommand"_a = closeScript);
}

void MayaDock::closed()
{
    if (QWidget* container = control())
        PaletteDock::closeIn(container, HostMainWindow::maya());
}

} // namespace tvk
