/*
 * Keeps a fading weight, a run count and a pin per item in a hash table and mirrors the table in a
 * JSON file. Queries load the file once, then answer from memory. Changes pass through update(),
 * which rereads a file whose stamp differs, applies the change, prunes, writes the table back and
 * signals. The stored weight holds as of the last run and is faded only when read, so passing time
 * needs no writing.
 */
#include "usage/UsageStore.h"

#include "ReplacingFile.h"
#include "common/FailureReport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tvk {

namespace {

constexpr int format = 1;
constexpr double msPerDay = 24.0 * 60 * 60 * 1000;
// A use that weighs less than this, unpinned, is forgotten: one run about
// six weeks ago.
constexpr double forgottenWeight = 0.05;

void tell(const QString& text)
{
    writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(text));
}

} // namespace

size_t qHash(const UsageKey& key, size_t seed)
{
    return qHashMulti(seed, key.library, key.preset, key.item);
}

UsageStore::UsageStore(const QString& file, int maxEntries, QObject* parent)
    : QObject(parent)
    , m_file(file)
    , m_maxEntries(maxEntries)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

QString UsageStore::defaultFile()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tarvisk/usage/usage.json");
}

// Makes the path absolute and drops "..", doubled and trailing slashes: "/a/x/../b/" gives "/a/b".
// Links are not resolved, so a link and its target are two libraries.
QString UsageStore::libraryOf(const QString& presetFolder)
{
    return QDir::cleanPath(QFileInfo(presetFolder).absoluteFilePath());
}

void UsageStore::setClock(Clock clock)
{
    m_clock = std::move(clock);
    ++m_revision;
}

qint64 UsageStore::now() const
{
    return m_clock();
}

double UsageStore::weightNow(const Use& use) const
{
    if (use.weight <= 0)
        return 0;
    // A use dated in the future, as after the clock was set back, has age 0 rather than gaining
    // weight. Weight 4 from 20 days ago gives 4 * 2^-2 = 1.
    const double ageDays = std::max<qint64>(0, now() - use.last) / msPerDay;
    return use.weight * std::exp2(-ageDays / halfLifeDays);
}

void UsageStore::refresh() const
{
    if (!m_loaded || FileStamp::of(m_file) != m_stamp)
        load();
}

void UsageStore::ensureLoaded() const
{
    if (!m_loaded)
        load();
}

void UsageStore::load() const
{
    // Set before reading, so that a missing or unreadable file is not tried again at each query.
    m_loaded = true;
    // Taken before the content is read: a write in between leaves a stamp that no longer matches,
    // and the next refresh() loads again.
    m_stamp = FileStamp::of(m_file);
    QHash<UsageKey, Use> uses;
    ++m_revision;
    if (!m_stamp->exists) {
        m_uses.clear();
        return;
    }
    QFile file(m_file);
    QJsonParseError error{};
    QJsonDocument document;
    if (file.open(QIODevice::ReadOnly))
        document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!file.isOpen() || error.error != QJsonParseError::NoError || !document.isObject()) {
        // Kept aside for whoever wants to look: pins are the user's own work.
        const QString aside = m_file + QStringLiteral(".unreadable");
        // QFile::rename does not overwrite, so a file kept aside earlier has to go first.
        QFile::remove(aside);
        QFile::rename(m_file, aside);
        tell(QStringLiteral("cannot read the usage data %1 (%2); it was moved to %3 and starts afresh")
                 .arg(m_file, file.isOpen() ? error.errorString() : file.errorString(), aside));
        m_stamp = FileStamp::of(m_file);
        m_uses.clear();
        return;
    }
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const UsageKey key{item.value(QStringLiteral("library")).toString(),
                           item.value(QStringLiteral("preset")).toString(),
                           item.value(QStringLiteral("item")).toString()};
        Use use;
        use.runs = item.value(QStringLiteral("runs")).toInt();
        use.weight = item.value(QStringLiteral("weight")).toDouble();
        use.last = static_cast<qint64>(item.value(QStringLiteral("last")).toDouble());
        use.pinned = item.value(QStringLiteral("pinned")).toBool();
        if (!std::isfinite(use.weight) || use.weight < 0)
            use.weight = 0;
        uses.insert(key, use);
    }
    m_uses = std::move(uses);
}

// Drops faded entries first, then the lightest unpinned ones down to the limit. Pinned entries
// count towards the limit but stay: with a limit of 3, two pinned and three unpinned of weight
// 0.2, 1 and 4, the 0.2 and the 1 go.
void UsageStore::prune()
{
    for (auto it = m_uses.begin(); it != m_uses.end();) {
        if (!it->pinned && weightNow(*it) < forgottenWeight)
            it = m_uses.erase(it);
        else
            ++it;
    }
    if (m_uses.size() <= m_maxEntries)
        return;
    // Holds copies of the keys, since removing from the hash invalidates its iterators, and
    // weights taken once, so the sort compares fixed values while the clock runs.
    QList<std::pair<double, UsageKey>> unpinned;
    for (auto it = m_uses.cbegin(); it != m_uses.cend(); ++it) {
        if (!it->pinned)
            unpinned.append({weightNow(*it), it.key()});
    }
    std::sort(unpinned.begin(), unpinned.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [weight, key] : unpinned) {
        if (m_uses.size() <= m_maxEntries)
            break;
        m_uses.remove(key);
    }
}

void UsageStore::save()
{
    QJsonArray items;
    for (auto it = m_uses.cbegin(); it != m_uses.cend(); ++it) {
        QJsonObject item;
        item.insert(QStringLiteral("library"), it.key().library);
        item.insert(QStringLiteral("preset"), it.key().preset);
        item.insert(QStringLiteral("item"), it.key().item);
        item.insert(QStringLiteral("runs"), it->runs);
        item.insert(QStringLiteral("weight"), it->weight);
        item.insert(QStringLiteral("last"), static_cast<double>(it->last));
        if (it->pinned)
            item.insert(QStringLiteral("pinned"), true);
        items.append(item);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), format);
    root.insert(QStringLiteral("items"), items);

    const QString folder = QFileInfo(m_file).absolutePath();
    ReplacingFile file(m_file);
    if (!QDir().mkpath(folder) || !file.open() || !file.write(QJsonDocument(root).toJson(QJsonDocument::Compact))
        || !file.commit()) {
        // Kept in memory for this session all the same.
        tell(QStringLiteral("cannot save the usage data %1: %2")
                 .arg(m_file, file.errorString().isEmpty() ? QStringLiteral("cannot make its folder")
                                                           : file.errorString()));
        // The old stamp stays, so while the file is untouched refresh() does not replace the
        // unsaved change, and the next successful save writes it too.
        return;
    }
    m_stamp = FileStamp::of(m_file);
}

void UsageStore::update(const std::function<void(QHash<UsageKey, Use>&)>& change)
{
    refresh();
    change(m_uses);
    prune();
    save();
    // Raised before the signal, so that a slot asking revision() sees the new value. Both happen
    // also when saving failed, since memory has changed.
    ++m_revision;
    Q_EMIT changed();
}

void UsageStore::recordRun(const UsageKey& key)
{
    update([this, &key](QHash<UsageKey, Use>& uses) {
        Use& use = uses[key];
        // Fades the old weight by the old `last`, so this must come before `last` is set. Weight 1
        // from 10 days ago becomes 0.5 + 1 = 1.5; a new key starts at 1.
        use.weight = weightNow(use) + 1;
        use.last = now();
        ++use.runs;
    });
}

double UsageStore::weight(const UsageKey& key) const
{
    ensureLoaded();
    const auto found = m_uses.constFind(key);
    return found == m_uses.cend() ? 0 : weightNow(*found);
}

int UsageStore::runs(const UsageKey& key) const
{
    ensureLoaded();
    return m_uses.value(key).runs;
}

bool UsageStore::isPinned(const UsageKey& key) const
{
    ensureLoaded();
    return m_uses.value(key).pinned;
}

// Pinning an item never run creates its entry; unpinning it leaves weight 0, so prune() removes
// the entry within the same update.
void UsageStore::setPinned(const UsageKey& key, bool pinned)
{
    update([&key, pinned](QHash<UsageKey, Use>& uses) { uses[key].pinned = pinned; });
}

QList<UsageStore::Entry> UsageStore::entries(const QString& library) const
{
    ensureLoaded();
    QList<Entry> found;
    for (auto it = m_uses.cbegin(); it != m_uses.cend(); ++it) {
        if (it.key().library == library)
            found.append({it.key(), it->pinned, weightNow(*it)});
    }
    // Equal weights fall back to preset and item name, so the hash's arbitrary order does not
    // show. Pins get no precedence here.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        if (a.key.preset != b.key.preset)
            return a.key.preset < b.key.preset;
        return a.key.item < b.key.item;
    });
    return found;
}

} // namespace tvk
