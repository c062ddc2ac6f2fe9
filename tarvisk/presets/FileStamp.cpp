/*
 * Records a path's existence, modification time and size; a missing path gives the default stamp.
 */
#include "FileStamp.h"

#include <QFileInfo>

namespace tvk {

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

} // namespace tvk
