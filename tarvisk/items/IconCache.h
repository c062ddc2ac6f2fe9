#pragma once

#include "tarvisk_export.h"

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QString>

namespace tvk {

// Decoded pictures by file, so that items sharing an icon share one picture
// and nothing is decoded twice. A file changed on disk is decoded again.
class TARVISK_EXPORT IconCache {
public:
    // The picture of an image file (null when it is no readable image).
    QPixmap image(const QString& path);
    // A program's shell icon, fetched once per file.
    QPixmap programIcon(const QString& path);

    // While a batch is open, pictures are also remembered by the icon path
    // text, so that a large preset stats each distinct path once.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_inBatch; }
    const QPixmap* batchLookup(const QString& iconPath) const;
    void batchRemember(const QString& iconPath, const QPixmap& picture);

private:
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QPixmap picture;
    };
    QPixmap cached(QHash<QString, Entry>& table, const QString& path, bool program);

    QHash<QString, Entry> m_images;
    QHash<QString, Entry> m_programs;
    QHash<QString, QPixmap> m_batch;
    bool m_inBatch = false;
};

} // namespace tvk
