#include "items/IconCache.h"

namespace tvk {

namespace {

qsizetype bytesOf(const QPixmap& picture)
{
    // A null picture still takes an entry: count it, so that a flood of
    // unreadable files cannot grow the table without end.
    return qMax<qsizetype>(64, qsizetype(picture.width()) * picture.height() * qMax(1, picture.depth()) / 8);
}

} // namespace

IconCache::IconCache(qint64 maxBytes)
    : m_entries(maxBytes)
{
}

std::optional<QPixmap> IconCache::find(const QString& key, const FileStamp& stamp)
{
    const Entry* entry = m_entries.object(key);
    if (!entry || entry->stamp != stamp)
        return std::nullopt;
    return entry->picture;
}

QPixmap IconCache::insert(const QString& key, const FileStamp& stamp, const QPixmap& picture)
{
    if (const std::optional<QPixmap> kept = find(key, stamp))
        return *kept;
    replace(key, stamp, picture);
    return picture;
}

void IconCache::replace(const QString& key, const FileStamp& stamp, const QPixmap& picture)
{
    m_entries.insert(key, new Entry{stamp, picture}, bytesOf(picture));
}

void IconCache::clear()
{
    m_entries.clear();
}

} // namespace tvk
