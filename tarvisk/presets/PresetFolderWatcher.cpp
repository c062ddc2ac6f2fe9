#include "presets/PresetFolderWatcher.h"

#include "presets/PresetFolder.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace tvk {

PresetFolderWatcher::PresetFolderWatcher(QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &PresetFolderWatcher::settled);
    // Not restarted by later notices: a stream of changes still gets looked
    // at every quarter second rather than never.
    const auto notice = [this] {
        if (!m_settle.isActive())
            m_settle.start(settleMs);
    };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, notice);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, notice);
}

bool PresetFolderWatcher::watchFolder(const QString& folder)
{
    return watchFolders({folder});
}

bool PresetFolderWatcher::watchFolders(const QStringList& folders)
{
    const QStringList watched = m_watcher.directories();
    for (const QString& folder : std::as_const(m_folders)) {
        if (watched.contains(folder))
            m_watcher.removePath(folder);
    }
    m_folders = folders;
    m_folders.removeAll(QString());
    rewatchFolders();
    return m_hasNotices;
}

void PresetFolderWatcher::rewatchFolders()
{
    // A folder that went away (and its watch with it) may be back; a share
    // mounted late is watched from the first look after it came.
    const QStringList watched = m_watcher.directories();
    m_hasNotices = true;
    for (const QString& folder : std::as_const(m_folders)) {
        if (!watched.contains(folder))
            m_hasNotices = QFileInfo(folder).isDir() && m_watcher.addPath(folder) && m_hasNotices;
    }
}

void PresetFolderWatcher::watchFile(const std::optional<QString>& file)
{
    if (m_file && m_file != file && m_watcher.files().contains(*m_file))
        m_watcher.removePath(*m_file);
    m_file = file;
    rewatchFile();
}

void PresetFolderWatcher::rewatchFile()
{
    // Watched anew at every look: a file replaced by an atomic save is a
    // new file, and the watch on the old one may end with it unannounced.
    if (!m_file)
        return;
    if (m_watcher.files().contains(*m_file))
        m_watcher.removePath(*m_file);
    if (QFileInfo::exists(*m_file))
        m_watcher.addPath(*m_file);
}

void PresetFolderWatcher::watchEveryPreset()
{
    m_everyPreset = true;
    rewatchPresets();
}

void PresetFolderWatcher::rewatchPresets()
{
    if (!m_everyPreset)
        return;
    if (!m_presetFiles.isEmpty())
        m_watcher.removePaths(m_presetFiles);
    m_presetFiles.clear();
    for (const QString& folder : std::as_const(m_folders)) {
        for (const QString& name : presetfolder::presetNames(folder)) {
            const QString file = QDir(folder).filePath(name + QStringLiteral(".tvk"));
            // The open preset's file has its own watch.
            if (!name.isEmpty() && file != m_file)
                m_presetFiles.append(file);
        }
    }
    if (!m_presetFiles.isEmpty())
        m_watcher.addPaths(m_presetFiles);
}

void PresetFolderWatcher::lookOnActivation(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

void PresetFolderWatcher::lookBeforeOpening(QWidget* selector)
{
    if (m_selector)
        m_selector->removeEventFilter(this);
    m_selector = selector;
    if (selector)
        selector->installEventFilter(this);
}

bool PresetFolderWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        // After the event: activation also comes as a dialog closes, while
        // its command has still to finish.
        m_settle.start(0);
    } else if (watched == m_selector) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // Before the selector handles it, so that its list is current
            // when it opens or steps to another entry.
            look();
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PresetFolderWatcher::lookLater()
{
    m_settle.start(settleMs);
}

void PresetFolderWatcher::settled()
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_settle.start(settleMs);
        return;
    }
    look();
}

void PresetFolderWatcher::look()
{
    if (m_folders.isEmpty())
        return;
    rewatchFolders();
    rewatchFile();
    rewatchPresets();
    Q_EMIT looked();
}

} // namespace tvk
