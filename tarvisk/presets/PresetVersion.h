#pragma once

#include "common/FileStamp.h"
#include "tarvisk_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tvk {

// One version of a preset file: the one this window read or wrote, so that a
// later look can tell whether someone else has changed or removed the file
// since. It is the file's time and size when it was read and a fingerprint
// of its bytes; "absent" stands for no file at all.
class TARVISK_EXPORT PresetVersion {
public:
    enum class Change {
        None,    // the file still holds this version
        Changed, // other bytes, or a file where this version had none
        Removed, // no file where this version had one
    };

    // Nothing known yet.
    PresetVersion() = default;
    static PresetVersion absent();
    // The bytes read from (or written to) a file, with the time and size
    // that the file had before they were read.
    static PresetVersion of(const FileStamp& stamp, const QByteArray& bytes);
    // The same from the bytes' count and Fingerprint, taken as they were read.
    static PresetVersion of(const FileStamp& stamp, qint64 byteCount, size_t fingerprint);
    // What the file at `path` holds now; an unreadable file is known by its
    // time and size.
    static PresetVersion onDisk(const QString& path);

    bool isKnown() const { return m_kind != Kind::Unknown; }
    bool isAbsent() const { return m_kind == Kind::Absent; }

    // Whether the file at `path` still holds this version. A file with this
    // version's time and size is taken as unchanged without reading it;
    // otherwise its bytes decide, so a file touched or saved again with the
    // same text is unchanged (and its new time is remembered).
    Change lookAt(const QString& path);
    // The same, always by the bytes: before a save replaces the file.
    Change compareBytes(const QString& path) const;

    bool operator==(const PresetVersion& other) const;
    bool operator!=(const PresetVersion& other) const { return !(*this == other); }

private:
    enum class Kind { Unknown, Absent, Unreadable, Present };

    Change compareWith(const PresetVersion& disk) const;

    Kind m_kind = Kind::Unknown;
    FileStamp m_stamp;
    qint64 m_byteCount = -1;
    size_t m_fingerprint = 0;
};

} // namespace tvk
