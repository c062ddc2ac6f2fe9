#pragma once

#include "PaintProbe.h"

// Loads the "tvkfirstpaint" Qt generic plugin into the program through Qt's
// own QT_QPA_GENERIC_PLUGINS; the plugin writes the time of the first paint
// to a pipe and ends the process. Works on every platform plugin, offscreen
// included.
class PluginProbe : public PaintProbe {
public:
    explicit PluginProbe(std::string pluginDir);
    StartSample measure(const std::vector<std::string>& command) override;
    std::string description() const override;

private:
    std::string m_pluginDir;
};
