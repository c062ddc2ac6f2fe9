#pragma once

#include "host/Host.h"

#include <QHash>
#include <QStringList>

namespace tvk {

// Inside 3ds Max, through pymxs (each call takes the interpreter lock): the
// main window of qtmax or MaxPlus, a Python or MaxScript item as one undo
// record named after it, and every item a macroScript in the category
// "tarvisk" that Customize User Interface lists. macroScripts are defined by
// evaluating their definition, which 3ds Max also copies into the user macros
// folder to load at every start; tarvisk's are the files there that hold one
// definition of exactly the shape it writes. 3ds Max cannot forget a
// macroScript while it runs: removing one deletes its file, so that it is
// gone at the next start (run before then, it reports the item unknown).
class MaxHost : public Host {
public:
    static const char* const category;

    QWidget* mainWindow() override;
    bool runItem(const ItemRecord& item, const std::function<bool()>& run) override;
    bool takesCommands() const override { return true; }
    HostCommandList commands() override;
    void define(const HostCommand& command) override;
    void remove(const HostCommand& command) override;

    // The definition that `define` evaluates (lock held).
    static QString definition(const HostCommand& command);
    // The command a macroScript file defines, when tarvisk wrote it (lock held).
    static std::optional<HostCommand> commandIn(const QString& fileText);

private:
    // The files of tarvisk's macroScripts by name, as `commands` found them.
    QHash<QString, QStringList> m_files;
};

} // namespace tvk
