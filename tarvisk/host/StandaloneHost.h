#pragma once

#include "host/Host.h"
#include "tarvisk_export.h"

namespace tvk {

// No host around: no main window to lean on, no undo history, no commands.
class TARVISK_EXPORT StandaloneHost : public Host {
public:
    QWidget* mainWindow() override { return nullptr; }
    bool runItem(const ItemRecord&, const std::function<bool()>& run) override { return run(); }
    bool takesCommands() const override { return false; }
    HostCommandList commands() override { return {}; }
    void define(const HostCommand&) override {}
    void remove(const HostCommand&) override {}
};

} // namespace tvk
