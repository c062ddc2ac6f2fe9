#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <optional>
#include <utility>

namespace tvk {

class tarvisk;
using PresetResult = std::pair<bool, QString>;

// The preset library's operations on the window's state: the preset list,
// opening and saving preset files, and the preset commands with their
// questions. Failures are thrown; the window's slots report them.
class TARVISK_EXPORT PresetCommands {
public:
    explicit PresetCommands(tarvisk& window);

    void buildPresetList();
    void presetChanged();
    PresetResult openPreset(const QString& path);
    PresetResult savePreset(const QString& path);

    bool closePreset();
    void removePreset(const QString& name);
    void actionRemovePreset();
    PresetResult actionSave();
    std::optional<PresetResult> actionSaveAs();
    void actionClose();

    // The file of a preset name in the preset folder.
    QString presetFile(const QString& name) const;

private:
    bool askYes(const QString& title, const QString& text) const;
    bool confirmOverwrite(const QString& name) const;
    void showError(const QString& text) const;
    void selectPreset(const QString& name);

    tarvisk& m_window;
};

} // namespace tvk
