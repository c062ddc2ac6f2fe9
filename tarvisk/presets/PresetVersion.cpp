#include "PresetVersion.h"

#include "RegularFile.h"

#include <QFileInfo>
#include <QHash>

namespace tvk {

namespace {

// Any fixed non-zero seed: fingerprints are compared within one process
// only, and a seeded hash takes the processor's fast path.
constexpr size_t fingerprintSeed = 0x7476'6b31;

size_t fingerprintOf(const QByteArray& bytes)
{
    return qHashBits(bytes.constData(), size_t(bytes.size()), fingerprintSeed);
}

} // namespace

PresetVersion PresetVersion::absent()
{
    PresetVersion version;
    version.m_kind = Kind::Absent;
    return version;
}

PresetVersion PresetVersion::of(const FileStamp& stamp, const QByteArray& bytes)
{
    PresetVersion version;
    version.m_kind = Kind::Present;
    version.m_stamp = stamp;
    version.m_byteCount = bytes.size();
    version.m_fingerprint = fingerprintOf(bytes);
    return version;
}

PresetVersion PresetVersion::onDisk(const QString& path)
{
    // A file that cannot be read is known by its time and size alone.
    const auto unreadable = [&path] {
        PresetVersion version;
        version.m_kind = Kind::Unreadable;
        version.m_stamp = FileStamp::of(path);
        return version;
    };
    // Only a regular file is read, never waiting on a FIFO; the bytes are one
    // version of the file, with that version's time.
    QByteArray bytes;
    QDateTime modified;
    if (!regularfile::readAll(path, &bytes, nullptr, &modified))
        return QFileInfo::exists(path) ? unreadable() : absent();
    return of(FileStamp{true, modified, bytes.size()}, bytes);
}

bool PresetVersion::operator==(const PresetVersion& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Absent: return true;
    case Kind::Present: return m_byteCount == other.m_byteCount && m_fingerprint == other.m_fingerprint;
    case Kind::Unreadable: return m_stamp == other.m_stamp;
    case Kind::Unknown: return false;
    }
    return false;
}

PresetVersion::Change PresetVersion::compareWith(const PresetVersion& disk) const
{
    if (disk.m_kind == Kind::Absent)
        return m_kind == Kind::Absent ? Change::None : Change::Removed;
    return *this == disk ? Change::None : Change::Changed;
}

PresetVersion::Change PresetVersion::lookAt(const QString& path)
{
    if (m_kind == Kind::Present && FileStamp::of(path) == m_stamp)
        return Change::None;
    if (m_kind == Kind::Absent && !QFileInfo::exists(path))
        return Change::None;
    const PresetVersion disk = onDisk(path);
    const Change change = compareWith(disk);
    if (change == Change::None && m_kind == Kind::Present)
        m_stamp = disk.m_stamp;
    return change;
}

PresetVersion::Change PresetVersion::compareBytes(const QString& path) const
{
    return compareWith(onDisk(path));
}

} // namespace tvk
