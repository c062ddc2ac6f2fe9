#pragma once

#include "tarviskutil_export.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tvk {

// Writes a file by replacing it whole. The bytes go to a temporary file
// beside the target, which takes the target's place at commit: a failed or
// interrupted save leaves the old file as it was. Where the file system
// allows, the temporary file has no name until the moment it replaces the
// target, so that a save killed part-way leaves nothing behind; elsewhere
// (network file systems) it is named ".tarvisk-save-<16 hex digits>.tmp",
// and each save removes such files in its folder that are older than an
// hour, the leftovers of killed saves, and never any other file. The
// temporary name is short, so a file whose name is as long as the system
// allows can be replaced too. A link to a regular file is followed, so that
// it stays a link; an existing file keeps its permission bits. Errors name
// the system's reason.
class TARVISKUTIL_EXPORT ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile(); // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    // After a failed write, further writes and the commit fail too.
    bool write(const QByteArray& bytes);
    bool commit();
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& reason);
    void discardTemporary();
    bool nameUnnamedFile(QString* error);
    void removeLeftovers() const;

    QString m_target;
    QString m_folder;
    // Empty while the file has no name.
    QString m_temporary;
    QFile m_file;
    QString m_error;
    bool m_failed = false;
};

} // namespace tvk
