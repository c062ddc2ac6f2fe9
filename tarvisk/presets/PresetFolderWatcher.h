#pragma once

#include "tarvisk_export.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class QWidget;

namespace tvk {

// Watches preset folders that others may change too (a studio share, every
// layer of the search path) and the open preset's file, and says when it
// has looked at them: after
// the file system's change notices have settled, when the window is
// activated, and just before the user opens the preset selector. The last
// two also serve shares that send no change notices; there is no polling.
// Looks that would land inside a modal dialog or a menu wait until it has
// closed, so that nothing changes under a running command.
class TARVISK_EXPORT PresetFolderWatcher : public QObject {
    Q_OBJECT
public:
    // How long change notices settle before a look: a save is a burst of them.
    static constexpr int settleMs = 250;

    explicit PresetFolderWatcher(QObject* parent = nullptr);

    // Starts watching; false when the file system gives no change notices
    // for the folder (only the window's own occasions then lead to a look).
    bool watchFolder(const QString& folder);
    // The same for several folders; false when one of them gives no change
    // notices (a missing folder is watched once it appears, at a look).
    bool watchFolders(const QStringList& folders);
    // The open preset's file, watched too: a change in place does not
    // always reach the folder's notices. Nothing when no preset is open.
    void watchFile(const std::optional<QString>& file);
    // Every preset file of the folders, watched too (anew at every look), for
    // those who must see a preset written in place, which the folder's
    // notices do not always tell.
    void watchEveryPreset();
    // Occasions to look without notices: `window` activated, `selector`
    // pressed or keyed (before its list opens).
    void lookOnActivation(QWidget* window);
    void lookBeforeOpening(QWidget* selector);

    // Looks now, whatever is running.
    void look();
    // Looks once the notices have settled (again).
    void lookLater();

    bool hasChangeNotices() const { return m_hasNotices; }
    QString folder() const { return m_folders.value(0); }
    QStringList folders() const { return m_folders; }

Q_SIGNALS:
    // Time to look: the receiver lists the folders, compares the presets
    // with what it shows and looks at the open preset's file.
    void looked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settled();
    void rewatchFolders();
    void rewatchFile();
    void rewatchPresets();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QStringList m_folders;
    std::optional<QString> m_file;
    bool m_everyPreset = false;
    QStringList m_presetFiles;
    bool m_hasNotices = false;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_selector;
};

} // namespace tvk
