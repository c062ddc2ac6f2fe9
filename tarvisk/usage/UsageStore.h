#pragma once

#include "common/FileStamp.h"
#include "tarvisk_export.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tvk {

// Which item a use or a pin is of: the preset folder it was found through
// (each preset root and host mode keeps its own), the preset's name and the
// item's name. Items of one preset with the same name share their use.
struct UsageKey {
    QString library;
    QString preset;
    QString item;

    bool operator==(const UsageKey& other) const
    {
        return library == other.library && preset == other.preset && item == other.item;
    }
};

TARVISK_EXPORT size_t qHash(const UsageKey& key, size_t seed = 0);

// What this user did with items on this machine: how often and how lately
// each was run, and which are pinned as favourites. Kept in one small file
// of its own in the user's application data folder, never in a preset, so
// shared presets do not change because someone ran a tool. Every run counts
// and counts less as it grows older (it halves every `halfLifeDays`). The
// file is replaced atomically at every change, after reading what other
// windows wrote meanwhile; a file that cannot be read is reported, kept
// aside and started afresh.
class TARVISK_EXPORT UsageStore : public QObject {
    Q_OBJECT
public:
    static constexpr double halfLifeDays = 10;
    // Entries of no weight left (unpinned, last run long ago) are dropped,
    // and never more than this many are kept (the lightest unpinned ones go).
    static constexpr int defaultMaxEntries = 2000;

    // The time now, in milliseconds since the epoch; the system clock unless
    // a test sets another.
    using Clock = std::function<qint64()>;

    explicit UsageStore(const QString& file = defaultFile(), int maxEntries = defaultMaxEntries,
                        QObject* parent = nullptr);

    // "<application data>/tarvisk/usage/usage.json" (on Linux
    // ~/.local/share/tarvisk/usage/usage.json): the same for the standalone
    // program and for a host.
    static QString defaultFile();
    const QString& file() const { return m_file; }
    // The library part of a key for the presets of `presetFolder` (the
    // personal folder of a preset root), however the folder was spelt.
    static QString libraryOf(const QString& presetFolder);

    void setClock(Clock clock);
    qint64 now() const;

    // Queries answer from what was last read (the file is read at the first
    // one); refresh() reads the file again when another window changed it,
    // once before a series of questions.
    void refresh() const;

    // One run of an item, now.
    void recordRun(const UsageKey& key);
    // How much the item was used: each run weighs 1 when new and half as
    // much every `halfLifeDays`; 0 for an item never run.
    double weight(const UsageKey& key) const;
    int runs(const UsageKey& key) const;

    bool isPinned(const UsageKey& key) const;
    void setPinned(const UsageKey& key, bool pinned);

    struct Entry {
        UsageKey key;
        bool pinned = false;
        double weight = 0;
    };
    // The pinned and used items of a library, heaviest first.
    QList<Entry> entries(const QString& library) const;

    // Counts up at every change, this window's or (once read) another's.
    quint64 revision() const { return m_revision; }

Q_SIGNALS:
    void changed();

private:
    struct Use {
        int runs = 0;
        double weight = 0; // as of `last`
        qint64 last = 0;
        bool pinned = false;
    };

    double weightNow(const Use& use) const;
    void ensureLoaded() const;
    void load() const;
    // Reads what others wrote, applies `change`, writes the file.
    void update(const std::function<void(QHash<UsageKey, Use>&)>& change);
    void save();
    void prune();

    QString m_file;
    int m_maxEntries;
    Clock m_clock;
    mutable bool m_loaded = false;
    mutable std::optional<FileStamp> m_stamp;
    mutable QHash<UsageKey, Use> m_uses;
    mutable quint64 m_revision = 0;
};

} // namespace tvk
