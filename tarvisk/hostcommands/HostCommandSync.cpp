/*
 * Compares the commands a host holds with those the presets call for, and asks the host only for
 * the difference. A sync lists the presets, reads their items through a cache keyed by file path
 * and checked by stamp, has them named, then removes what is gone before it defines what is new or
 * changed. It also sets up folder watchers whose looks call sync() again, so one outside call
 * starts the cycle and stop() ends it.
 */
#include "hostcommands/HostCommandSync.h"

#include "Paths.h"
#include "common/FailureReport.h"
#include "host/Host.h"
#include "hostcommands/CommandNames.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolderWatcher.h"
#include "presets/PresetLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <exception>

namespace tvk {

namespace {

void report(const QString& what, const std::exception& error)
{
    // Both arguments go in with one arg() call, so a "%1" or "%2" inside the error text is left as
    // it stands.
    QString text = QStringLiteral("tarvisk: %1: %2").arg(what, QString::fromUtf8(error.what()));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    writeErrorOutput(text);
}

QString commandText(const HostCommand& command)
{
    return QStringLiteral("the command \"%1\" of the item \"%2\" of the preset \"%3\"")
        .arg(command.name, command.item, command.preset);
}

} // namespace

HostCommandSync::HostCommandSync(Host& host, const QString& presetRoot, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_presetRoot(presetRoot)
{
}

HostCommandSync::~HostCommandSync() = default;

bool HostCommandSync::registrationOn(const QString& presetFolder)
{
    const QSettings settings(paths::join(presetFolder, QStringLiteral("tarvisk.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("Host/registerCommands"), true).toBool();
}

void HostCommandSync::sync()
{
    // A host's command may run Qt's event loop, and a look come in then.
    if (m_syncing || m_stopped)
        return;
    m_syncing = true;
    try {
        syncNow();
    } catch (const std::exception& error) {
        report(QStringLiteral("keeping the host's commands in step with the presets failed"), error);
    }
    m_syncing = false;
}

void HostCommandSync::syncNow()
{
    // Leaves before any watcher is set up, so for such a host no folder change leads to another
    // sync.
    if (!m_host.takesCommands())
        return;
    const PresetLibrary library = PresetLibrary::forRoot(m_presetRoot);
    const QString& personal = library.personalFolder();
    // Nothing to go by: the commands of an unreachable folder stay.
    if (!QFileInfo(personal).isDir())
        return;
    const QList<PresetEntry> presets = library.presets();
    // Every layer's folder: a preset may come to one that holds none yet.
    QStringList folders;
    for (const PresetLayer& layer : library.layers())
        folders.append(layer.folder);
    watch(folders);

    // One snapshot, taken before any change, serves both the choice of names and the comparison
    // below.
    const HostCommandList inHost = m_host.commands();
    // With registration off both stay empty, so the removal loop below takes away every command in
    // inHost.ours.
    QList<HostCommand> wanted;
    QSet<QString> keptPresets;
    if (registrationOn(personal)) {
        QList<commandnames::ItemName> items;
        QStringList descriptions;
        QSet<QString> seen;
        for (const PresetEntry& entry : presets) {
            const std::optional<QList<ItemRecord>> records = itemsOf(entry);
            // No value means the preset could never be read, and its commands are kept. An empty
            // list is a good reading, and lets the preset's commands go.
            if (!records) {
                keptPresets.insert(entry.name);
                continue;
            }
            for (const ItemRecord& record : *records) {
                // The first item of a name is the one that running by name finds.
                if (seen.contains(entry.name + QChar(0) + record.name))
                    continue;
                // The null character keeps preset "a" with item "bc" apart from preset "ab" with
                // item "c".
                seen.insert(entry.name + QChar(0) + record.name);
                items.append({entry.name, record.name});
                descriptions.append(record.description);
            }
        }
        // These names stay in the host, so no new command may get one. If "tarvisk_My_Tools_Box"
        // is taken, the item "Box" of the preset "My Tools" counts 2 + 1 under that name and gets
        // its hashed name instead.
        QStringList taken = inHost.othersNames;
        for (const HostCommand& command : inHost.ours) {
            if (keptPresets.contains(command.preset))
                taken.append(command.name);
        }
        // The names come back in the order of the items, so one index fits names, items and
        // descriptions alike.
        const QStringList names = commandnames::names(items, taken);
        for (int i = 0; i < items.size(); ++i)
            wanted.append({names[i], items[i].preset, items[i].item, descriptions[i]});
    }
    // Forget presets that went.
    for (auto known = m_known.begin(); known != m_known.end();) {
        const bool listed = std::any_of(presets.begin(), presets.end(),
                                        [&](const PresetEntry& entry) { return entry.file == known->first; });
        // erase() hands back the next entry; stepping on from the erased one would be undefined.
        known = listed ? std::next(known) : m_known.erase(known);
    }

    QHash<QString, HostCommand> wantedByName;
    for (const HostCommand& command : wanted)
        wantedByName.insert(command.name, command);
    QHash<QString, HostCommand> oursByName;
    // Gone ones first, so that a name one item lets go of is free for another.
    for (const HostCommand& command : inHost.ours) {
        // A command whose name is still wanted stays even if its other fields changed: it is not
        // removed first, but defined again below.
        if (keptPresets.contains(command.preset) || wantedByName.contains(command.name)) {
            oursByName.insert(command.name, command);
            continue;
        }
        // Caught for each command, so that one the host refuses does not keep the others from
        // being brought in step.
        try {
            m_host.remove(command);
        } catch (const std::exception& error) {
            report(QStringLiteral("removing %1 failed").arg(commandText(command)), error);
        }
    }
    for (const HostCommand& command : wanted) {
        const auto existing = oursByName.constFind(command.name);
        // An unchanged command costs no call to the host, which matters as a sync follows each
        // look at the folders.
        if (existing != oursByName.constEnd() && *existing == command)
            continue;
        try {
            m_host.define(command);
        } catch (const std::exception& error) {
            report(QStringLiteral("making %1 failed").arg(commandText(command)), error);
        }
    }
}

void HostCommandSync::stop()
{
    // Clearing the watchers is not enough: without the flag a direct sync() would still run and
    // set them up again.
    m_stopped = true;
    m_watchers.clear();
}

std::optional<QList<ItemRecord>> HostCommandSync::itemsOf(const PresetEntry& entry)
{
    // Taken before reading: a change during the read is seen at the next look.
    const FileStamp stamp = FileStamp::ofRegularFile(entry.file);
    const auto known = m_known.find(entry.file);
    // An unchanged stamp answers from memory, without opening the file.
    if (known != m_known.end() && known->second.stamp == stamp)
        return known->second.items;
    try {
        QList<ItemRecord> items = presetfile::read(entry.file);
        m_known[entry.file] = Known{stamp, items};
        // Once the file has been read, a later failure is news again, even with a stamp reported
        // before.
        m_reported.erase(entry.file);
        return items;
    } catch (const std::exception& error) {
        // Once per version of the file, not at every look.
        const auto reported = m_reported.find(entry.file);
        if (reported == m_reported.end() || reported->second != stamp) {
            report(QStringLiteral("the commands of the preset \"%1\" stay as they are").arg(entry.name), error);
            m_reported[entry.file] = stamp;
        }
        // The older items are served under their old stamp, so the next sync finds a mismatch and
        // tries the file again.
        if (known != m_known.end())
            return known->second.items;
        return std::nullopt;
    }
}

void HostCommandSync::watch(const QStringList& folders)
{
    // Change notices come through an event loop.
    if (!QCoreApplication::instance())
        return;
    for (const QString& folder : folders) {
        // Each sync comes through here; without this check every one would add another watcher per
        // folder, and each look would then call sync() several times.
        const bool watched = std::any_of(m_watchers.begin(), m_watchers.end(),
                                         [&](const auto& watcher) { return watcher->folder() == folder; });
        if (watched)
            continue;
        auto watcher = std::make_unique<PresetFolderWatcher>();
        watcher->watchFolder(folder);
        watcher->watchEveryPreset();
        connect(watcher.get(), &PresetFolderWatcher::looked, this, [this] { sync(); });
        m_watchers.push_back(std::move(watcher));
    }
}

} // namespace tvk
