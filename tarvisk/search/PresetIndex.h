#pragma once

#include "common/FileStamp.h"
#include "items/FuzzyRanking.h"
#include "presets/PresetLibrary.h"
#include "search/IndexFilter.h"
#include "tarvisk_export.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace tvk {

// One item of one preset, as the search over every preset shows and finds
// it. The item's program is not kept: running it reads its preset again.
struct IndexedItem {
    int preset = 0; // in IndexSnapshot::presets
    int occurrence = 0; // among the items of its name in its preset
    QString name;
    QString description;
    QString iconPath;
    FoldedItem folded;
};

struct IndexedPreset {
    QString name;
    QString file;
    FileStamp stamp;
    int first = 0; // its items in IndexSnapshot::items
    int count = 0;
};

// The items of every preset at one moment, in the presets' order and each
// preset's own order. Never changed once made: a new look makes a new one.
struct TARVISK_EXPORT IndexSnapshot {
    QList<IndexedPreset> presets;
    QList<IndexedItem> items;
    // The items' names again, side by side, and whether each is plain ASCII
    // (for NameMatcher): a regular expression reads nothing else, and reads
    // it in a row instead of a large item apart.
    QList<QString> names;
    QList<bool> asciiNames;
    // The names once more as a plain word's search reads them
    // (NameMatcher::appendWordText), all in one block: name i is the bytes
    // from wordStarts[i] to wordStarts[i + 1]. A name of no bytes there
    // (wordReadable false) is read by the expression engine.
    QByteArray wordText;
    QList<qsizetype> wordStarts;
    QList<bool> wordReadable;
    // Counts up with every new snapshot.
    quint64 generation = 0;

    // The preset of that name, -1 when there is none.
    int presetNamed(const QString& name) const;
};

// A new snapshot's rows for the query that was current when the reading
// thread filtered it, and the filter that found them (its answers to build
// on with the next key).
struct IndexFiltered {
    quint64 generation = 0;
    IndexQuery query;
    QList<int> rows;
    IndexFilter filter;
};

// The items of every preset of the library, read away from the interface
// thread. A refresh looks at every preset's file again and reads only those
// that changed (their time or size), so following the preset folder costs
// little. Files that cannot be read leave their preset without items and are
// reported on the error output, once per version of the file. A new snapshot
// is filtered on the reading thread too, for the query last set, so that the
// interface thread only shows the rows when they match what is typed then.
class TARVISK_EXPORT PresetIndex : public QObject {
    Q_OBJECT
public:
    // Lists the presets; called away from the interface thread.
    using PresetList = std::function<QList<PresetEntry>()>;

    explicit PresetIndex(PresetList presets, QObject* parent = nullptr);
    // Stops a read under way and waits for it.
    ~PresetIndex() override;

    // Reads the index again in the background; a refresh asked for while
    // one runs follows it.
    void refresh();
    bool isReading() const { return m_reading; }
    // The latest index; null until the first one is read.
    std::shared_ptr<const IndexSnapshot> snapshot() const { return m_snapshot; }
    // Forgets the index (its memory); the next refresh reads every preset.
    void drop();
    // Lets go of a snapshot; the last one to go is freed away from the
    // interface thread (a hundred thousand items take a while to free).
    void release(std::shared_ptr<const IndexSnapshot> snapshot);

    // What the next snapshot is filtered for; none: not filtered.
    void setQuery(std::shared_ptr<const IndexQuery> query);
    // The rows found for the latest snapshot on the reading thread, once;
    // null when there are none (or they were taken).
    std::unique_ptr<IndexFiltered> takeFiltered();

Q_SIGNALS:
    // A new snapshot is in.
    void updated();

private:
    struct Failure {
        QString file; // empty: the presets could not be listed
        FileStamp stamp;
        QString message;
    };
    struct Outcome {
        std::shared_ptr<const IndexSnapshot> snapshot;
        QList<Failure> failures;
        std::shared_ptr<IndexFiltered> filtered;
    };
    static Outcome read(const PresetList& presets, const std::shared_ptr<const IndexSnapshot>& before,
                        quint64 generation, const std::atomic<bool>& cancelled);
    void start();
    void take(const Outcome& outcome);

    PresetList m_presets;
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<const IndexSnapshot> m_snapshot;
    std::shared_ptr<IndexFiltered> m_filtered;
    // Set on the interface thread, read on the reading thread.
    QMutex m_queryLock;
    std::shared_ptr<const IndexQuery> m_query;
    bool m_reading = false;
    bool m_again = false;
    quint64 m_generation = 0;
    // Files already reported as unreadable, by their stamp then.
    QHash<QString, FileStamp> m_reported;
};

} // namespace tvk
