#include "common/FileStamp.h"

#include <QFileInfo>

namespace tvk {

namespace {

FileStamp stampOf(const QFileInfo& info)
{
    return {true, info.lastModified(), info.size()};
}

} // namespace

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? stampOf(info) : FileStamp{};
}

FileStamp FileStamp::ofPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    // One look at the file for both the kind and the stamp.
    const QFileInfo info(path);
    return info.isFile() || info.isDir() ? stampOf(info) : FileStamp{};
}

FileStamp FileStamp::ofRegularFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return info.isFile() ? stampOf(info) : FileStamp{};
}

} // namespace tvk
