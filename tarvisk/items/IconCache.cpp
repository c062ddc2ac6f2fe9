#include "IconCache.h"

#include "PictureFile.h"
#include "tarviskutil.h"

#include <QFileInfo>

namespace tvk {

QPixmap IconCache::image(const QString& path)
{
    return cached(m_images, path, false);
}

QPixmap IconCache::programIcon(const QString& path)
{
    return cached(m_programs, path, true);
}

QPixmap IconCache::cached(QHash<QString, Entry>& table, const QString& path, bool program)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const auto found = table.constFind(path);
    if (found != table.constEnd() && found->modified == modified && found->size == size)
        return found->picture;
    const QPixmap picture = program ? tarviskutil::extractExeIcon(path) : picturefile::load(path);
    table.insert(path, Entry{modified, size, picture});
    return picture;
}

void IconCache::beginBatch()
{
    m_batch.clear();
    m_inBatch = true;
}

void IconCache::endBatch()
{
    m_batch.clear();
    m_inBatch = false;
}

const QPixmap* IconCache::batchLookup(const QString& iconPath) const
{
    const auto found = m_batch.constFind(iconPath);
    return found == m_batch.constEnd() ? nullptr : &*found;
}

void IconCache::batchRemember(const QString& iconPath, const QPixmap& picture)
{
    m_batch.insert(iconPath, picture);
}

} // namespace tvk
