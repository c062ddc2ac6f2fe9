#pragma once

#include "ItemRecord.h"
#include "presets/PersonalCopies.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSelector.h"
#include "presets/UnreadablePresets.h"
#include "tarvisk_export.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace tvk {

class PaletteContext;
class SharedPresetFolder;
using PresetResult = std::pair<bool, QString>;

// The preset library's operations on the palette's state: the preset list,
// opening and saving preset files, and the preset commands with their
// questions. Presets come from every layer of `library`; only the personal
// preset folder is ever written. Failures are thrown; the window's slots
// report them.
class TARVISK_EXPORT PresetCommands {
public:
    PresetCommands(PaletteContext& context, PresetLibrary library);
    ~PresetCommands();

    // False when the open preset stays open: closing it was cancelled.
    bool buildPresetList();
    void presetChanged();
    PresetResult openPreset(const QString& path);
    PresetResult savePreset(const QString& path);

    // False, with nothing changed, when the user keeps the preset open with
    // its unsaved changes (Cancel, or a save asked for that did not happen).
    bool closePreset();
    void removePreset(const QString& name);
    void actionRemovePreset();
    PresetResult actionSave();
    std::optional<PresetResult> actionSaveAs();
    void actionClose();
    // Asks for a name and makes an empty preset of it, saved at once and
    // open; the open preset is closed first, with its question.
    void actionNewPreset();
    // Reads the open preset again from its file; asks first when that drops
    // unsaved changes.
    void reloadPreset();

    // Opens a preset of any layer, also one that a higher layer hides, and
    // shows it in the selector.
    void openEntry(const PresetEntry& entry);
    // The selector's entries, with the presets that could not be read
    // marked; `keep` stays listed (the open preset).
    QList<presetselector::Entry> selectorEntries(const std::optional<PresetEntry>& keep) const;

    // The file of a preset name in the personal preset folder.
    QString presetFile(const QString& name) const;
    // Appends items made from records to the item model, in one insertion.
    void appendItems(const QList<ItemRecord>& records);

    const PresetLibrary& library() const { return m_library; }
    PersonalCopies& personalCopies() { return m_copies; }
    // The open preset with the layer it comes from (the personal one for a
    // file outside every layer); none when no preset is open.
    std::optional<PresetEntry> openPresetEntry() const;
    // The read-only layer that holds `file`; none for a file tarvisk may write.
    std::optional<PresetLayer> readOnlyLayerOf(const std::optional<QString>& file) const;
    // Where a leading "." of an icon path is looked for, in order: the open
    // preset's folder, then every other layer's.
    const QStringList& iconFolders() const { return m_iconFolders; }

    // Follows the preset folders as others change them; once the window's
    // widgets and the personal folder exist.
    void watchPresetFolder();
    SharedPresetFolder& sharedFolder() { return *m_shared; }

private:
    bool askYes(const QString& title, const QString& text) const;
    // The save that the close question's Yes asks for; true when the
    // changes are saved.
    bool saveBeforeClose();
    // Opens a preset the user chose; one that cannot be read is told and
    // marked, and leaves none open. False when nothing was opened.
    bool openChosen(const QString& name, int layer, const QString& file);
    // The selector's entry of the open preset (the empty entry for none).
    presetselector::Entry openSelectorEntry() const;
    bool saveConfirmed(const QString& path, const QString& name, bool askWithoutFile);
    void showError(const QString& text) const;
    void selectPreset(const QString& name);
    // Makes `entry` current (none for no current entry) without opening
    // anything.
    void showInSelector(const std::optional<presetselector::Entry>& entry);
    // Sets the open preset's file in the context, after following it.
    void setOpenFile(const std::optional<QString>& path);
    // Its layer and the icon folders that go with it.
    void followOpenFile(const std::optional<QString>& path);
    // Where the personal copy about to be written at `path` comes from;
    // none when the save makes no personal copy of a read-only preset.
    std::optional<PersonalCopies::Source> copySource(const QString& path) const;
    void reportMissingLayers();

    PaletteContext& m_context;
    PresetLibrary m_library;
    PersonalCopies m_copies;
    std::unique_ptr<SharedPresetFolder> m_shared;
    UnreadablePresets m_unreadable;
    std::optional<QString> m_openFile;
    std::optional<int> m_openLayer;
    QStringList m_iconFolders;
    QSet<QString> m_reportedMissing;
    // The last save declined because someone else's version was kept.
    bool m_keptOthersVersion = false;
};

} // namespace tvk
