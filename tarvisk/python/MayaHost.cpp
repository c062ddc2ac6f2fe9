/*
 * Wraps items in Maya undo chunks and keeps tarvisk's runtime commands, all through `maya.cmds`.
 * Apart from the window lookup, calls go through `inMaya`, which holds the lock and turns Python
 * failures into C++ ones. `ours` decides from Maya's own data whether a command belongs to
 * tarvisk: `commands` sorts by its answer, while `define` and `remove` refuse to touch a command
 * that it rejects.
 */
#include <pybind11/pybind11.h>

#include "python/QStringCaster.h"

#include "python/MayaHost.h"

#include "common/FailureReport.h"
#include "python/HostMainWindow.h"
#include "python/PythonFailure.h"
#include "python/RunCall.h"

#include <stdexcept>
#include <string>

namespace py = pybind11;
using namespace pybind11::literals;

namespace tvk {

const char* const MayaHost::category = "Custom Scripts.tarvisk";

namespace {

py::object cmds(const char* command)
{
    return py::module_::import("maya.cmds").attr(command);
}

// Runs a call into maya.cmds with the lock held; a Python failure comes out
// as a C++ exception that carries its traceback. The call gives back no
// Python object: that would outlive the lock.
template <typename Call>
auto inMaya(Call&& call)
{
    // Declared outside the try block, so the lock is still held in the handler, where formatting
    // the traceback runs Python code.
    const py::gil_scoped_acquire lock;
    try {
        return call();
    } catch (const py::error_already_set& error) {
        throw pythonfailure::toException(error);
    }
}

QString text(const py::object& value)
{
    // Without this test a None from Maya would become the text "None".
    return value.is_none() ? QString() : py::str(value).cast<QString>();
}

// One of tarvisk's runtime commands, or nothing for anyone else's (lock held).
std::optional<HostCommand> ours(const QString& name)
{
    // Three tests in turn: the name's prefix, the category, then the command text. A user's own
    // command filed under the same category still fails the last one unless `runcall::parse`
    // accepts its text.
    const py::object runTimeCommand = cmds("runTimeCommand");
    if (!name.startsWith(QLatin1String("tarvisk_"))
        || text(runTimeCommand(name, "query"_a = true, "category"_a = true)) != QLatin1String(MayaHost::category))
        return std::nullopt;
    const auto names = runcall::parse(text(runTimeCommand(name, "query"_a = true, "command"_a = true)));
    if (!names)
        return std::nullopt;
    return HostCommand{name, names->first, names->second,
                       text(runTimeCommand(name, "query"_a = true, "annotation"_a = true))};
}

// Reports a failure instead of throwing it, since `runItem` also calls this while the item's own
// exception is in flight, and that one must reach the caller.
void closeChunk(const QString& item)
{
    try {
        inMaya([] {
            cmds("undoInfo")("closeChunk"_a = true);
            return true;
        });
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("closing the undo chunk of \"%1\"").arg(item).toUtf8().constData(), error);
    }
}

} // namespace

QWidget* MayaHost::mainWindow()
{
    const py::gil_scoped_acquire lock;
    try {
        return HostMainWindow::maya();
    } catch (const std::exception&) {
        // Maya without its user interface: boxes go without a parent.
        return nullptr;
    }
}

bool MayaHost::runItem(const ItemRecord& item, const std::function<bool()>& run)
{
    if (item.language != QLatin1String("python") && item.language != QLatin1String("MEL"))
        return run();
    // Ctrl+Z undoes the item as a whole, not the last command it ran.
    try {
        inMaya([&] {
            cmds("undoInfo")("openChunk"_a = true, "chunkName"_a = item.name);
            return true;
        });
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("opening the undo chunk of \"%1\"").arg(item.name).toUtf8().constData(), error);
        // The item still runs, but nothing may be closed afterwards: with no chunk opened here,
        // the close could end one that belongs to somebody else.
        return run();
    }
    bool ran = false;
    try {
        // The lock that `inMaya` took is released by now, so `run` is not called under it.
        ran = run();
    } catch (...) {
        // A chunk left open would gather the user's later commands into this item's undo step.
        closeChunk(item.name);
        throw;
    }
    closeChunk(item.name);
    return ran;
}

HostCommandList MayaHost::commands()
{
    return inMaya([] {
        HostCommandList list;
        // Lists user commands only, not Maya's built-in ones; the answer is None when there are
        // none.
        const py::object names = cmds("runTimeCommand")("query"_a = true, "userCommandArray"_a = true);
        if (names.is_none())
            return list;
        for (const py::handle name : names) {
            const QString text = py::str(name).cast<QString>();
            if (const std::optional<HostCommand> command = ours(text))
                list.ours.append(*command);
            else
                list.othersNames.append(text);
        }
        return list;
    });
}

void MayaHost::define(const HostCommand& command)
{
    inMaya([&] {
        const py::object runTimeCommand = cmds("runTimeCommand");
        py::dict flags("annotation"_a = command.description, "category"_a = category,
                       "command"_a = runcall::text(command.preset, command.item), "commandLanguage"_a = "python",
                       "keywords"_a = command.preset + QLatin1Char(';') + command.item, "label"_a = command.item);
        // Defining a name twice updates the command: Maya refuses to create one that exists, so
        // the same flags are sent as an edit.
        if (py::bool_(runTimeCommand(command.name, "exists"_a = true))) {
            if (!ours(command.name))
                throw std::runtime_error("a runtime command of that name exists that tarvisk did not make");
            flags["edit"] = true;
        }
        runTimeCommand(command.name, **flags);
        return true;
    });
}

void MayaHost::remove(const HostCommand& command)
{
    inMaya([&] {
        const py::object runTimeCommand = cmds("runTimeCommand");
        // A command that is already gone counts as removed, not as a failure.
        if (!py::bool_(runTimeCommand(command.name, "exists"_a = true)))
            return false;
        if (!ours(command.name))
            throw std::runtime_error("the runtime command of that name is not one that tarvisk made");
        runTimeCommand(command.name, "edit"_a = true, "delete"_a = true);
        return true;
    });
}

} // namespace tvk
