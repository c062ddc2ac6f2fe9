/*
 * Builds the index of every preset's items on a one-thread pool and hands each finished one to the
 * thread the object lives on. A refresh goes through start(), whose job runs read(), filters the
 * new snapshot for the query then set, and queues take(), which installs snapshot and rows
 * together before it signals. Snapshots are shared as const, so they are read without a lock; the
 * query crosses to the job under its mutex.
 */
#include "search/PresetIndex.h"

#include "common/FailureReport.h"
#include "items/NameMatcher.h"
#include "presets/PresetFile.h"

#include <QMetaObject>

#include <utility>

namespace tvk {

int IndexSnapshot::presetNamed(const QString& name) const
{
    // Names are compared exactly, and the first match wins if two presets share one.
    for (int i = 0; i < presets.size(); ++i) {
        if (presets.at(i).name == name)
            return i;
    }
    return -1;
}

PresetIndex::PresetIndex(PresetList presets, QObject* parent)
    : QObject(parent)
    , m_presets(std::move(presets))
    , m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
    // With one thread, reads and the freeing jobs of release() run one after another.
    m_pool.setMaxThreadCount(1);
}

PresetIndex::~PresetIndex()
{
    // Raised before the wait, so that read() stops at its next preset instead of going through the
    // rest of the library. The wait itself is needed because the job uses this object.
    m_cancelled->store(true);
    m_pool.waitForDone();
}

void PresetIndex::refresh()
{
    // However many calls come during a read, just one more read follows: m_again is a flag, and
    // take() acts on it.
    if (m_reading) {
        m_again = true;
        return;
    }
    start();
}

void PresetIndex::drop()
{
    m_filtered.reset();
    release(std::move(m_snapshot));
}

void PresetIndex::release(std::shared_ptr<const IndexSnapshot> snapshot)
{
    // A count of 1 means this parameter is the last holder, so the job takes it over and frees it.
    // Otherwise only this reference goes, and a later holder frees the items.
    if (snapshot && snapshot.use_count() == 1)
        m_pool.start([gone = std::move(snapshot)]() mutable { gone.reset(); });
}

void PresetIndex::setQuery(std::shared_ptr<const IndexQuery> query)
{
    // The lock covers the pointer alone: the job copies it and filters with the lock released, so
    // typing never waits for a search.
    const QMutexLocker locked(&m_queryLock);
    m_query = std::move(query);
}

std::unique_ptr<IndexFiltered> PresetIndex::takeFiltered()
{
    // Only this thread holds it once delivered; moved out, not copied.
    const std::shared_ptr<IndexFiltered> filtered = std::move(m_filtered);
    // The move above emptied m_filtered, so a second call gets null until take() brings new rows.
    if (!filtered)
        return nullptr;
    return std::make_unique<IndexFiltered>(std::move(*filtered));
}

void PresetIndex::start()
{
    m_reading = true;
    m_again = false;
    // The job works on copies, as m_snapshot may be dropped while it reads; its own reference
    // keeps the old items alive for reuse.
    const PresetList presets = m_presets;
    const std::shared_ptr<const IndexSnapshot> before = m_snapshot;
    const quint64 generation = ++m_generation;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    m_pool.start([this, presets, before, generation, cancelled] {
        Outcome outcome = read(presets, before, generation, *cancelled);
        if (cancelled->load())
            return;
        // Filtered here for the query current now: the interface thread
        // only shows the rows (or filters again if the text changed since).
        std::shared_ptr<const IndexQuery> query;
        {
            const QMutexLocker locked(&m_queryLock);
            query = m_query;
        }
        if (outcome.snapshot && query) {
            auto filtered = std::make_shared<IndexFiltered>();
            // Generation and query travel with the rows, so that whoever takes them can tell
            // whether they still fit.
            filtered->generation = outcome.snapshot->generation;
            filtered->query = *query;
            filtered->rows = filtered->filter.rows(*outcome.snapshot, *query);
            outcome.filtered = std::move(filtered);
        }
        if (cancelled->load())
            return;
        // The destructor waits for this job, so the index is still there;
        // the call is dropped if the index goes before it is delivered.
        QMetaObject::invokeMethod(
            this, [this, outcome] { take(outcome); }, Qt::QueuedConnection);
    });
}

PresetIndex::Outcome PresetIndex::read(const PresetList& presets,
                                       const std::shared_ptr<const IndexSnapshot>& before, quint64 generation,
                                       const std::atomic<bool>& cancelled)
{
    Outcome outcome;
    auto snapshot = std::make_shared<IndexSnapshot>();
    snapshot->generation = generation;
    QList<PresetEntry> entries;
    try {
        entries = presets();
    } catch (const std::exception& error) {
        outcome.failures.append({QString(), FileStamp(), QString::fromLocal8Bit(error.what())});
    }
    for (const PresetEntry& entry : std::as_const(entries)) {
        if (cancelled.load())
            return outcome;
        // The stamp is taken before the file is read: a write in between leaves an older stamp
        // here, and the next refresh reads the file again.
        IndexedPreset preset{entry.name, entry.file, FileStamp::ofRegularFile(entry.file),
                             static_cast<int>(snapshot->items.size()), 0};
        const int presetIndex = static_cast<int>(snapshot->presets.size());
        // Unchanged since the last look: its items as they were.
        const int known = before ? before->presetNamed(entry.name) : -1;
        const IndexedPreset* was = known >= 0 ? &before->presets.at(known) : nullptr;
        if (was && was->file == entry.file && was->stamp == preset.stamp && preset.stamp.exists) {
            for (int i = was->first; i < was->first + was->count; ++i) {
                IndexedItem item = before->items.at(i);
                // The preset may have moved in the list, so the copied item gets its new position.
                item.preset = presetIndex;
                snapshot->items.append(std::move(item));
            }
        } else {
            QList<ItemRecord> records;
            try {
                records = presetfile::read(entry.file);
            } catch (const std::exception& error) {
                outcome.failures.append({entry.file, preset.stamp, QString::fromLocal8Bit(error.what())});
            }
            QHash<QString, int> seen;
            for (const ItemRecord& record : std::as_const(records)) {
                IndexedItem item;
                item.preset = presetIndex;
                // Tells items of one name apart: the first "Build" of a preset gets 0, the second
                // 1.
                item.occurrence = seen[record.name]++;
                item.name = record.name;
                item.description = record.description;
                item.iconPath = record.icon_path;
                item.folded = {FoldedText(record.name), FoldedText(record.description)};
                snapshot->items.append(std::move(item));
            }
        }
        // Right for reused, read and unreadable presets alike. With 3 items in the first preset
        // and 2 in the second, first and count are 0, 3 and then 3, 2.
        preset.count = static_cast<int>(snapshot->items.size()) - preset.first;
        snapshot->presets.append(preset);
    }
    snapshot->names.reserve(snapshot->items.size());
    snapshot->asciiNames.reserve(snapshot->items.size());
    snapshot->wordStarts.reserve(snapshot->items.size() + 1);
    snapshot->wordReadable.reserve(snapshot->items.size());
    for (const IndexedItem& item : std::as_const(snapshot->items)) {
        snapshot->names.append(item.name);
        snapshot->asciiNames.append(NameMatcher::isAscii(item.name));
        // Appended texts of 3, 0 and 4 bytes give the starts 0, 3, 3, and the closing entry after
        // the loop adds 7, so that the last name has an end too.
        snapshot->wordStarts.append(snapshot->wordText.size());
        snapshot->wordReadable.append(NameMatcher::appendWordText(snapshot->wordText, item.name));
    }
    snapshot->wordStarts.append(snapshot->wordText.size());
    outcome.snapshot = std::move(snapshot);
    return outcome;
}

void PresetIndex::take(const Outcome& outcome)
{
    m_reading = false;
    for (const Failure& failure : outcome.failures) {
        if (!failure.file.isEmpty()) {
            const auto reported = m_reported.constFind(failure.file);
            // The same version of a file is told once; a changed stamp is told again. A failure to
            // list the presets has no file and is told each time.
            if (reported != m_reported.cend() && *reported == failure.stamp)
                continue;
            m_reported.insert(failure.file, failure.stamp);
        }
        writeErrorOutput(QStringLiteral("tarvisk: searching every preset: %1\n").arg(failure.message));
    }
    std::shared_ptr<const IndexSnapshot> previous;
    if (outcome.snapshot) {
        previous = std::exchange(m_snapshot, outcome.snapshot);
        m_filtered = outcome.filtered;
    }
    // Comes after the exchange, so the following read can reuse the items of the snapshot just
    // installed.
    if (m_again)
        start();
    if (outcome.snapshot)
        Q_EMIT updated();
    // Kept until updated() has been handled, so that receivers can let go of the old snapshot
    // first.
    release(std::move(previous));
}

} // namespace tvk
