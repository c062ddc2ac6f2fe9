#pragma once

#include "tarvisk_export.h"

#include <QDateTime>
#include <QString>

namespace tvk {

// A file's modification time and size as the file system gives them; a
// missing file has none. Safe on any thread.
struct TARVISK_EXPORT FileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = -1;

    static FileStamp of(const QString& path);
    // The same for what may stand at a picture's path: a regular file or a
    // folder (after following links), as picturefile::present judges it; a
    // FIFO, a device or a socket has none, as a missing file.
    static FileStamp ofPicture(const QString& path);
    // The same for a regular file only (after following links): anything
    // else has none.
    static FileStamp ofRegularFile(const QString& path);
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && modified == other.modified && size == other.size;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

} // namespace tvk
