#pragma once

#include "host/Host.h"

namespace tvk {

// Inside Maya, through its Python (each call takes the interpreter lock):
// the main window of MQtUtil, a Python or MEL item as one undo chunk named
// after it, and every item a runtime command in the category
// "Custom Scripts.tarvisk" that the Hotkey Editor and Maya's command search
// list. tarvisk's runtime commands are user commands, which Maya keeps in its
// preferences from one session to the next, so a hotkey on one works before
// tarvisk is imported; they are told from everyone else's by their category,
// their "tarvisk_" name and a Python command of exactly the shape that
// runcall writes.
class MayaHost : public Host {
public:
    static const char* const category;

    QWidget* mainWindow() override;
    bool runItem(const ItemRecord& item, const std::function<bool()>& run) override;
    bool takesCommands() const override { return true; }
    HostCommandList commands() override;
    void define(const HostCommand& command) override;
    void remove(const HostCommand& command) override;
};

} // namespace tvk
