#pragma once

#include "ItemRecord.h"
#include "common/FileStamp.h"
#include "tarvisk_export.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tvk {

class Host;
class PresetFolderWatcher;
struct PresetEntry;

// Keeps the host's commands in step with the items of every preset that the
// preset library of a preset root lists: one command per item (the first of
// its name in a preset), named by commandnames, made, changed and removed as
// presets change. Commands that tarvisk did not make are never touched.
// While the personal preset folder is not there (a share that is down) the
// commands stay as they are; so do those of a preset that cannot be read,
// until it can. Turned off in "tarvisk.ini" of the personal preset folder
// (group "Host", key "registerCommands"), every command it made goes.
class TARVISK_EXPORT HostCommandSync : public QObject {
    Q_OBJECT
public:
    HostCommandSync(Host& host, const QString& presetRoot, QObject* parent = nullptr);
    ~HostCommandSync() override;

    // Brings the host's commands in step now, and from then on whenever the
    // folders of the presets change (where there is an application object
    // whose event loop tells). Failures are reported on the error output.
    void sync();
    // No more syncs, whatever changes (the host's Python is going).
    void stop();

    // Whether "tarvisk.ini" of `presetFolder` lets items be host commands
    // (group "Host", key "registerCommands"; on unless set to false or 0).
    static bool registrationOn(const QString& presetFolder);

private:
    struct Known {
        FileStamp stamp;
        QList<ItemRecord> items;
    };

    void syncNow();
    // The items of a preset, from its last whole reading when it cannot be
    // read now; none when it never could.
    std::optional<QList<ItemRecord>> itemsOf(const PresetEntry& entry);
    void watch(const QStringList& folders);

    Host& m_host;
    QString m_presetRoot;
    std::map<QString, Known> m_known;
    std::map<QString, FileStamp> m_reported;
    std::vector<std::unique_ptr<PresetFolderWatcher>> m_watchers;
    bool m_syncing = false;
    bool m_stopped = false;
};

} // namespace tvk
