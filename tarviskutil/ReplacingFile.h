#pragma once

#include "tarviskutil_export.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tvk {

// Writes a file by replacing it whole. The bytes go to a temporary file
// with a short name beside the target, which takes the target's place at
// commit: a failed or interrupted save leaves the old file as it was, and a
// file whose name is as long as the system allows can be replaced too. A
// link to a regular file is followed, so that it stays a link; an existing
// file keeps its permission bits. Errors name the system's reason.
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

    QString m_target;
    QString m_temporary;
    QFile m_file;
    QString m_error;
    bool m_failed = false;
};

} // namespace tvk
