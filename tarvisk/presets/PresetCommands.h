#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tvk {

class PaletteContext;
class SharedPresetFolder;
using PresetResult = std::pair<bool, QString>;

// The preset library's operations on the palette's state: the preset list,
// opening and saving preset files, and the preset commands with their
// questions. Failures are thrown; the window's slots report them.
class TARVISK_EXPORT PresetCommands {
public:
    explicit PresetCommands(PaletteContext& context);
    ~PresetCommands();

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
    // Reads the open preset again from its file; asks first when that drops
    // unsaved changes.
    void reloadPreset();

    // The file of a preset name in the preset folder.
    QString presetFile(const QString& name) const;
    // Appends items made from records to the item model, in one insertion.
    void appendItems(const QList<ItemRecord>& records);

    // Follows the preset folder as others change it; once the window's
    // widgets and the folder exist.
    void watchPresetFolder();
    SharedPresetFolder& sharedFolder() { return *m_shared; }

private:
    bool askYes(const QString& title, const QString& text) const;
    bool saveConfirmed(const QString& path, const QString& name, bool askWithoutFile);
    void showError(const QString& text) const;
    void selectPreset(const QString& name);
    // Makes the entry of `name` current (none for nothing) without opening
    // anything.
    void showInSelector(const std::optional<QString>& name);

    PaletteContext& m_context;
    std::unique_ptr<SharedPresetFolder> m_shared;
    // The last save declined because someone else's version was kept.
    bool m_keptOthersVersion = false;
};

} // namespace tvk
