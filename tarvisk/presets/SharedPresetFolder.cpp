/*
 * Reacts to what happens on disk to the preset folders and to the open preset. Each look of the
 * watcher goes through looked(), which refills the selector, then checks the open preset's file,
 * then the source of an open personal copy. m_version is what the file is compared with, and the
 * two handled stamps keep an unchanged file from being acted on at every look. opened() and
 * closed() must be called as presets come and go, since they reset this state, move the watch and
 * drop outdated notices.
 */
#include "presets/SharedPresetFolder.h"

#include "DroppableListView.h"
#include "common/FailureReport.h"
#include "common/WindowWidgets.h"
#include "context/PaletteContext.h"
#include "items/ItemFilterProxy.h"
#include "items/ListPosition.h"
#include "notices/NoticeBoard.h"
#include "presets/PersonalCopies.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetSelector.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>

namespace tvk {

namespace {

// One notice at a time about the open preset's file: a later one replaces it.
const QString noticeKey = QStringLiteral("open preset on disk");
// And one about the read-only preset that the open personal copy hides.
const QString copyNoticeKey = QStringLiteral("personal copy source");

} // namespace

SharedPresetFolder::SharedPresetFolder(PaletteContext& context, PresetCommands& commands)
    : m_context(context)
    , m_commands(commands)
{
    // Qt does not support exceptions that leave a slot through a signal, so the look runs inside
    // runReported().
    connect(&m_watcher, &PresetFolderWatcher::looked, this,
            [this] { runReported("following the preset folder", [&] { looked(); }); });
}

void SharedPresetFolder::start()
{
    QStringList folders;
    for (const PresetLayer& layer : m_commands.library().layers())
        folders.append(layer.folder);
    // The first layer is watched at the path the context gives, not at the one the library lists.
    // first() needs a list that is not empty, so the library must have at least one layer.
    folders.first() = m_context.getPresetPath();
    m_watcher.watchFolders(folders);
    m_watcher.lookOnActivation(m_context.dialogParent());
    m_watcher.lookBeforeOpening(m_context.widgets().presets);
    m_watcher.watchFile(m_context.openPresetFile());
}

void SharedPresetFolder::opened(const QString& path, const PresetVersion& version)
{
    m_version = version;
    // The stamp belongs to the version known before. If it were kept, a later look could take a
    // new change for one already acted on.
    m_handled.reset();
    m_watcher.watchFile(path);
    m_context.notices().dismissKey(noticeKey);
    m_copyHandled.reset();
    followCopySource();
}

void SharedPresetFolder::closed()
{
    // An unknown version makes followOpenPreset() return before it touches a file.
    m_version = PresetVersion();
    m_handled.reset();
    m_watcher.watchFile(std::nullopt);
    m_context.notices().dismissKey(noticeKey);
    m_copyHandled.reset();
    m_context.notices().dismissKey(copyNoticeKey);
}

void SharedPresetFolder::removedOpenPreset()
{
    // Absent is not the same as unknown: a save now expects to find no file, so SaveQuestions does
    // not take the missing file for someone else's removal. The file stays watched.
    m_version = PresetVersion::absent();
    m_handled.reset();
}

QString SharedPresetFolder::openPresetName() const
{
    return m_context.openPresetFile() ? presetfolder::presetNameOfPath(*m_context.openPresetFile()) : QString();
}

bool SharedPresetFolder::openPresetIsReadOnly() const
{
    return m_commands.readOnlyLayerOf(m_context.openPresetFile()).has_value();
}

void SharedPresetFolder::looked()
{
    // The window may have gone with its host's main window.
    if (!m_context.dialogParent())
        return;
    refreshSelector();
    followOpenPreset();
    // A reload in followOpenPreset() has already come through here by way of opened(). This second
    // call then finds the same name and stamp in m_copyHandled and stops there.
    followCopySource();
}

void SharedPresetFolder::refreshSelector()
{
    // The open preset keeps its entry while its file is away, or while a
    // higher layer hides it: the entry says what the list shows, and a save
    // brings the file back.
    presetselector::refillEntries(m_context.widgets().presets,
                                  m_commands.selectorEntries(m_commands.openPresetEntry()));
}

void SharedPresetFolder::followCopySource()
{
    const std::optional<PresetEntry> open = m_commands.openPresetEntry();
    const PresetLibrary& library = m_commands.library();
    // Only an entry of layer 0 can be a personal copy that hides something. For any other entry a
    // notice left from an earlier copy is taken down.
    if (!open || open->layer != 0 || !library.hasReadOnlyLayers() || !m_context.dialogParent()) {
        m_context.notices().dismissKey(copyNoticeKey);
        return;
    }
    const std::optional<PersonalCopies::Source> source = m_commands.personalCopies().sourceOf(open->name);
    // Still hidden by this copy: the source lies in a lower layer's folder.
    std::optional<PresetEntry> hidden;
    // The source counts only if its layer is among those that the copy hides. For a copy in layer
    // 0 whose source lies in layer 2, with entries hidden in layers 1 and 2, the entry of layer 2
    // is chosen.
    if (source) {
        for (const PresetEntry& lower : library.hiddenBy(*open)) {
            if (library.layerOfFile(source->file) == lower.layer)
                hidden = lower;
        }
    }
    if (!hidden) {
        m_copyHandled.reset();
        m_context.notices().dismissKey(copyNoticeKey);
        return;
    }
    // The stamp decides whether the source needs a closer look, so an unchanged file costs no
    // comparison with the copy's record. The name is part of the pair because another copy may
    // have been opened.
    const std::pair<QString, FileStamp> onDisk{open->name, FileStamp::of(hidden->file)};
    if (m_copyHandled == onDisk)
        return;
    // Remembered before the comparison, so a source whose comparison throws is not tried again
    // until its stamp changes.
    m_copyHandled = onDisk;
    if (PersonalCopies::lookAt(*source) != PersonalCopies::Change::Changed) {
        m_context.notices().dismissKey(copyNoticeKey);
        return;
    }
    const QString layer = library.layers()[hidden->layer].name;
    Notice notice;
    notice.text =
        QStringLiteral("Preset \"%1\" of %2 has changed since your personal copy was made.").arg(open->name, layer);
    // One arg() call fills both places of %1 with the layer's name.
    notice.details = QStringLiteral("Your personal copy hides it and stays as it is. Open %1's version to see what "
                                    "changed: it opens read-only, under %1 in the preset list.")
                         .arg(layer);
    notice.key = copyNoticeKey;
    notice.kind = NoticeKind::Info;
    // The button may be pressed long after this method has returned, so the action captures its
    // own copy of the entry.
    const PresetEntry entry = *hidden;
    notice.actions.append({QStringLiteral("Open %1's Version").arg(layer), [this, entry] {
                               runReported("opening the preset", [&] { m_commands.openEntry(entry); });
                           }});
    m_context.notices().post(notice);
}

void SharedPresetFolder::followOpenPreset()
{
    if (!m_context.openPresetFile() || !m_version.isKnown())
        return;
    const QString path = *m_context.openPresetFile();
    const FileStamp onDisk = FileStamp::of(path);
    // Stops here while the file is still as it was when last acted on. Without this a dismissed
    // notice would come back at every look.
    if (m_handled && *m_handled == onDisk)
        return;
    switch (m_version.lookAt(path)) {
    case PresetVersion::Change::None:
        // Back as this window knows it (restored, or touched only).
        m_handled.reset();
        // The earlier notice no longer holds. With m_handled cleared as well, the same change is
        // told again if it comes back.
        m_context.notices().dismissKey(noticeKey);
        return;
    case PresetVersion::Change::Changed:
        changedOnDisk(path, onDisk);
        return;
    case PresetVersion::Change::Removed:
        // Later looks at the still missing file stop at the check above, and a file that reappears
        // has another stamp and is compared again.
        m_handled = onDisk;
        tell(QStringLiteral("Preset \"%1\" was removed on disk.").arg(openPresetName()),
             openPresetIsReadOnly()
                 ? QStringLiteral("Someone removed it from its read-only layer. Its items stay in this window; "
                                  "Save Preset saves them as a personal copy.")
                 : QStringLiteral("Someone else removed its file. Its items stay in this window; Save Preset asks "
                                  "before it creates the file again."),
             false);
        return;
    }
}

// offerReload is false for a removed preset, as there is no file to read again.
void SharedPresetFolder::tell(const QString& text, const QString& details, bool offerReload)
{
    Notice notice;
    notice.text = text;
    notice.details = details;
    notice.key = noticeKey;
    notice.kind = NoticeKind::Info;
    if (offerReload) {
        notice.actions.append({QStringLiteral("Reload Preset"), [this] {
                                   runReported("reloading the preset", [this] { m_commands.reloadPreset(); });
                               }});
    }
    m_context.notices().post(notice);
}

void SharedPresetFolder::changedOnDisk(const QString& path, const FileStamp& onDisk)
{
    // Reloading would drop the unsaved changes, so the user is only told. m_version keeps the old
    // version on purpose: a save compared with it still finds the file changed and asks.
    if (m_context.isModified()) {
        m_handled = onDisk;
        tell(QStringLiteral("Preset \"%1\" changed on disk.").arg(openPresetName()),
             openPresetIsReadOnly()
                 ? QStringLiteral("Someone changed it in its read-only layer while this window has unsaved "
                                  "changes. Save Preset saves your changes as a personal copy; Reload Preset reads "
                                  "the new version and drops your changes.")
                 : QStringLiteral("Someone else saved it while this window has unsaved changes. Save Preset asks "
                                  "before it overwrites their version; Reload Preset reads their version and drops "
                                  "your changes."),
             true);
        return;
    }
    // Not under a press on an item: its click would find another list.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        // m_handled is left alone, so the later look meets the same change again and can reload
        // then.
        m_watcher.lookLater();
        return;
    }
    try {
        // On success opened() runs inside reload(), which takes over the new version and clears
        // m_handled.
        reload();
    } catch (const std::exception& error) {
        // Perhaps caught half-written by a program that writes in place:
        // the items stay, and its next write brings another look.
        m_handled = onDisk;
        reportFailure(qPrintable(QStringLiteral("reading preset %1 again").arg(path)), error);
    }
}

void SharedPresetFolder::reloadAsked()
{
    try {
        reload();
    } catch (const PresetFileError& error) {
        Notice notice;
        notice.text = QStringLiteral("Cannot read preset \"%1\" again.").arg(openPresetName());
        notice.details = QString::fromStdString(error.what());
        // The shared key makes this notice replace the one whose Reload button may have led here.
        notice.key = noticeKey;
        m_context.notices().post(notice);
        // Passed on after the notice, so the caller learns that the reload failed and can report
        // it too.
        throw;
    }
}

void SharedPresetFolder::reload()
{
    if (!m_context.openPresetFile() || !m_context.dialogParent())
        return;
    const QString path = *m_context.openPresetFile();
    // The file is read in full before the list is touched. If reading throws, the items, the
    // modified mark and m_version are all as before.
    const presetfile::PresetContent content = presetfile::readContent(path);
    DroppableListView& list = *m_context.widgets().itemList;
    // Must be taken before the rows go, since it is worked out from the list and the items still
    // in it.
    const ListPosition position = ListPosition::of(list, m_context.items(), m_context.shownItems());
    m_context.items().removeRows(0, m_context.items().rowCount());
    m_commands.appendItems(content.records);
    m_context.setModified(false);
    // The version comes from the same read as the records. Looking at the file anew here could
    // pair these items with a version written since.
    opened(path, content.version);
    position.restore(list, m_context.items(), m_context.shownItems());
}

} // namespace tvk
