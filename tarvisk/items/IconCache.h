#pragma once

#include "items/IconSource.h"
#include "tarvisk_export.h"

#include <QCache>
#include <QPixmap>
#include <QString>

#include <optional>

namespace tvk {

// Decoded pictures by file, kept at the size they are drawn and shared by
// every item that shows the same file. Bounded: once the pictures pass the
// limit, those least recently asked for go. A file changed on disk (another
// modification time or size) is decoded again.
class TARVISK_EXPORT IconCache {
public:
    static constexpr qint64 defaultMaxBytes = 32 * 1024 * 1024;
    explicit IconCache(qint64 maxBytes = defaultMaxBytes);

    // The picture decoded under `key` from the file as `stamp` describes it.
    std::optional<QPixmap> find(const QString& key, const FileStamp& stamp);
    // Keeps a picture and returns the one to show: the picture already kept
    // for the same key and stamp, if any, so that all share one.
    QPixmap insert(const QString& key, const FileStamp& stamp, const QPixmap& picture);
    // Keeps a picture in place of the one kept for the same key and stamp.
    void replace(const QString& key, const FileStamp& stamp, const QPixmap& picture);
    void clear();

    qint64 bytes() const { return m_entries.totalCost(); }
    qint64 maxBytes() const { return m_entries.maxCost(); }
    int count() const { return static_cast<int>(m_entries.count()); }

private:
    struct Entry {
        FileStamp stamp;
        QPixmap picture;
    };
    QCache<QString, Entry> m_entries;
};

} // namespace tvk
