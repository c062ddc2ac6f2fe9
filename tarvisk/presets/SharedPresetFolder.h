#pragma once

#include "presets/PresetFolderWatcher.h"
#include "presets/PresetVersion.h"
#include "tarvisk_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tvk {

class PaletteContext;
class PresetCommands;

// The preset folders as others share them (a studio share, several
// windows, every layer of the search path): keeps the selector's list in
// step with the folders without opening or closing anything, and follows
// the open preset's file: a change made elsewhere is read at once when this
// window has nothing unsaved, and otherwise left for the user to act on. It
// remembers the version of the open preset that this window read or wrote,
// which saves check against. An open personal copy of a read-only layer's
// preset is checked against the version it was copied from: a notice says
// when that layer's preset has changed since.
class TARVISK_EXPORT SharedPresetFolder : public QObject {
    Q_OBJECT
public:
    SharedPresetFolder(PaletteContext& context, PresetCommands& commands);

    // Begins to watch, once the window's widgets and the folder exist.
    void start();

    // The open preset's file held `version` when this window read or wrote it.
    void opened(const QString& path, const PresetVersion& version);
    void closed();
    // This window removed the open preset's file: saving it again is then
    // no surprise to anyone.
    void removedOpenPreset();
    // What the open preset's file held when this window last read or wrote
    // it; unknown when no preset is open.
    const PresetVersion& version() const { return m_version; }

    // Reads the open preset again from its file, keeping the filter and the
    // current item. Throws PresetFileError, and then leaves the items as
    // they were.
    void reload();
    // The same for the user's command: a failure is also shown as a notice.
    void reloadAsked();

    PresetFolderWatcher& watcher() { return m_watcher; }

    // Brings the selector's list up to date without opening or closing
    // anything; the open preset keeps its entry.
    void refreshSelector();

private:
    void looked();
    void followOpenPreset();
    void followCopySource();
    void changedOnDisk(const QString& path, const FileStamp& onDisk);
    // A notice about the open preset's file, in place of any earlier one.
    void tell(const QString& text, const QString& details, bool offerReload);
    QString openPresetName() const;
    bool openPresetIsReadOnly() const;

    PaletteContext& m_context;
    PresetCommands& m_commands;
    PresetFolderWatcher m_watcher;
    PresetVersion m_version;
    // The file as it was when this window last acted on a change to it:
    // the same change is not acted on again at every look.
    std::optional<FileStamp> m_handled;
    // The same for the source of the open personal copy: its file as it
    // was when last compared with the copy's record.
    std::optional<std::pair<QString, FileStamp>> m_copyHandled;
};

} // namespace tvk
