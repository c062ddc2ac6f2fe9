#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace tvk::regularfile {

// What tells one version of an open file from the next: its size and the
// times of its last change. Platform layer (RegularFile_unix/_win).
struct Stamp {
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds; status change where the system has one

    bool operator==(const Stamp& other) const
    {
        return size == other.size && modified == other.modified && changed == other.changed;
    }
    bool operator!=(const Stamp& other) const { return !(*this == other); }
};

// Opens without blocking and refuses anything but a regular file.
bool openRegular(QFile& file, const QString& path, QString* error);
// The stamp of an open file; nothing when it cannot be taken.
std::optional<Stamp> stampOf(QFile& file);

} // namespace tvk::regularfile
