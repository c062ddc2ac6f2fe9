#include "presets/PresetVersion.h"

#include "PieceReader.h"
#include "RegularFile.h"
#include "presets/Fingerprint.h"

#include <QFileInfo>

namespace tvk {

namespace {

// Every byte from the start to the end of `file`, through a fresh hash.
bool hashToEnd(regularfile::PieceReader& file, Fingerprint& fingerprint, qint64& byteCount, QString* error)
{
    fingerprint = Fingerprint();
    byteCount = 0;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0) {
            *error = file.errorString();
            return false;
        }
        fingerprint.add(piece.constData(), n);
        byteCount += n;
        if (n < piece.size())
            return true;
    }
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
    return of(stamp, bytes.size(), Fingerprint::of(bytes));
}

PresetVersion PresetVersion::of(const FileStamp& stamp, qint64 byteCount, size_t fingerprint)
{
    PresetVersion version;
    version.m_kind = Kind::Present;
    version.m_stamp = stamp;
    version.m_byteCount = byteCount;
    version.m_fingerprint = fingerprint;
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
    // version of the file, with that version's time. They are hashed as they
    // are read: a large preset never sits in memory whole.
    Fingerprint fingerprint;
    qint64 byteCount = 0;
    const auto pass = [&](regularfile::PieceReader& file, QString* error) {
        return hashToEnd(file, fingerprint, byteCount, error);
    };
    QDateTime modified;
    if (!regularfile::readVersion(path, pass, nullptr, &modified))
        return QFileInfo::exists(path) ? unreadable() : absent();
    return of(FileStamp{true, modified, byteCount}, byteCount, fingerprint.value());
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
