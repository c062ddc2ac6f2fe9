#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace tvk {

// An item as one of the host's own commands (a Maya runtime command, a
// 3ds Max macroScript): the host knows it by `name`; running it runs the item
// `item` of the preset `preset`.
struct HostCommand {
    QString name;
    QString preset;
    QString item;
    QString description;

    bool operator==(const HostCommand& other) const
    {
        return name == other.name && preset == other.preset && item == other.item
            && description == other.description;
    }
    bool operator!=(const HostCommand& other) const { return !(*this == other); }
};

// The host's commands as far as tarvisk is concerned: those tarvisk made (in
// this session or in an earlier one that the host remembers), and the names
// that other commands take, which tarvisk's must not.
struct HostCommandList {
    QList<HostCommand> ours;
    QStringList othersNames;
};

// Whatever differs between running on its own, inside Maya and inside
// 3ds Max. The process has one host, chosen once where the host mode is
// decided (the main module, as a host's Python imports it); until then, and
// in the standalone program, it is the standalone one, which adds nothing.
class TARVISK_EXPORT Host {
public:
    virtual ~Host();

    static Host& current();
    // Makes `host` the process's host; null gives the standalone one back.
    static void install(std::unique_ptr<Host> host);

    // The host's main window, the parent of boxes when no palette is open;
    // null when there is none.
    virtual QWidget* mainWindow() = 0;

    // Runs one item: `run` runs it and says whether it ran. A host may make
    // the run one step of its undo history. Whatever `run` throws passes on,
    // after the step is closed.
    virtual bool runItem(const ItemRecord& item, const std::function<bool()>& run) = 0;

    // Whether items can be commands of the host.
    virtual bool takesCommands() const = 0;
    // Throws std::exception when the host cannot tell.
    virtual HostCommandList commands() = 0;
    // Creates the command, or changes the one of that name that tarvisk made.
    virtual void define(const HostCommand& command) = 0;
    // Removes a command that tarvisk made.
    virtual void remove(const HostCommand& command) = 0;
};

} // namespace tvk
