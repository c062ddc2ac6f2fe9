#include "SharedPresetFolder.h"

#include "DroppableListView.h"
#include "FailureReport.h"
#include "ItemFilterProxy.h"
#include "ListPosition.h"
#include "NoticeBoard.h"
#include "PresetCommands.h"
#include "PresetFile.h"
#include "PresetFolder.h"
#include "PresetSelector.h"
#include "tarvisk.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>

namespace tvk {

namespace {

// One notice at a time about the open preset's file: a later one replaces it.
const QString noticeKey = QStringLiteral("open preset on disk");

} // namespace

SharedPresetFolder::SharedPresetFolder(tarvisk& window, PresetCommands& commands)
    : m_window(window)
    , m_commands(commands)
{
    connect(&m_watcher, &PresetFolderWatcher::looked, this, [this](const QStringList& presetNames) {
        runReported("following the preset folder", [&] { looked(presetNames); });
    });
}

void SharedPresetFolder::start()
{
    m_watcher.watchFolder(m_window.getPresetPath());
    m_watcher.lookOnActivation(m_window.ui);
    m_watcher.lookBeforeOpening(m_window.widgets().presets);
    m_watcher.watchFile(m_window.preset);
}

void SharedPresetFolder::opened(const QString& path, const PresetVersion& version)
{
    m_version = version;
    m_handled.reset();
    m_watcher.watchFile(path);
    m_window.notices().dismissKey(noticeKey);
}

void SharedPresetFolder::closed()
{
    m_version = PresetVersion();
    m_handled.reset();
    m_watcher.watchFile(std::nullopt);
    m_window.notices().dismissKey(noticeKey);
}

void SharedPresetFolder::removedOpenPreset()
{
    m_version = PresetVersion::absent();
    m_handled.reset();
}

QString SharedPresetFolder::openPresetName() const
{
    return m_window.preset ? presetfolder::presetNameOfPath(*m_window.preset) : QString();
}

void SharedPresetFolder::looked(const QStringList& presetNames)
{
    // The window may have gone with its host's main window.
    if (!m_window.ui)
        return;
    refreshSelector(presetNames);
    followOpenPreset();
}

void SharedPresetFolder::refreshSelector(const QStringList& presetNames)
{
    // The open preset keeps its entry while its file is away: the entry
    // says what the list shows, and a save brings the file back.
    presetselector::refill(m_window.widgets().presets, presetselector::withName(presetNames, openPresetName()));
}

void SharedPresetFolder::followOpenPreset()
{
    if (!m_window.preset || !m_version.isKnown())
        return;
    const QString path = *m_window.preset;
    const FileStamp onDisk = FileStamp::of(path);
    if (m_handled && *m_handled == onDisk)
        return;
    switch (m_version.lookAt(path)) {
    case PresetVersion::Change::None:
        // Back as this window knows it (restored, or touched only).
        m_handled.reset();
        m_window.notices().dismissKey(noticeKey);
        return;
    case PresetVersion::Change::Changed:
        changedOnDisk(path, onDisk);
        return;
    case PresetVersion::Change::Removed:
        m_handled = onDisk;
        tell(QStringLiteral("Preset \"%1\" was removed on disk.").arg(openPresetName()),
             QStringLiteral("Someone else removed its file. Its items stay in this window; Save Preset asks "
                            "before it creates the file again."),
             false);
        return;
    }
}

void SharedPresetFolder::tell(const QString& text, const QString& details, bool offerReload)
{
    Notice notice;
    notice.text = text;
    notice.details = details;
    notice.key = noticeKey;
    notice.kind = NoticeKind::Info;
    if (offerReload) {
        notice.actions.append({QStringLiteral("Reload Preset"), [this] {
                                   runReported("reloading the preset", [this] { m_window.reloadPreset(); });
                               }});
    }
    m_window.notices().post(notice);
}

void SharedPresetFolder::changedOnDisk(const QString& path, const FileStamp& onDisk)
{
    if (m_window.modified) {
        m_handled = onDisk;
        tell(QStringLiteral("Preset \"%1\" changed on disk.").arg(openPresetName()),
             QStringLiteral("Someone else saved it while this window has unsaved changes. Save Preset asks "
                            "before it overwrites their version; Reload Preset reads their version and drops "
                            "your changes."),
             true);
        return;
    }
    // Not under a press on an item: its click would find another list.
    if (QApplication::mouseButtons() != Qt::NoButton) {
        m_watcher.lookLater();
        return;
    }
    try {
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
        notice.key = noticeKey;
        m_window.notices().post(notice);
        throw;
    }
}

void SharedPresetFolder::reload()
{
    if (!m_window.preset || !m_window.ui)
        return;
    const QString path = *m_window.preset;
    const presetfile::PresetContent content = presetfile::readContent(path);
    DroppableListView& list = *m_window.widgets().itemList;
    const ListPosition position = ListPosition::of(list, *m_window.itemsModel, *m_window.itemsProxyModel);
    m_window.itemsModel->removeRows(0, m_window.itemsModel->rowCount());
    m_commands.appendItems(content.records);
    m_window.setModified(false);
    opened(path, content.version);
    position.restore(list, *m_window.itemsModel, *m_window.itemsProxyModel);
}

} // namespace tvk
