#pragma once

#include "tarviskutil_export.h"

#include <QDateTime>
#include <QFile>
#include <QString>

namespace tvk::regularfile {

// Reads a regular file from its start in pieces, for a reader that works on
// the bytes as they come: a large file then never sits in memory whole.
// Whether the bytes read were one version of the file shows at the end.
class TARVISKUTIL_EXPORT PieceReader {
public:
    // Opens `path` as regularfile::open does and notes the file's stamp.
    bool open(const QString& path, QString* error);
    // Up to `size` bytes from where the last read ended; 0 at the end of the
    // file, -1 when the file cannot be read (errorString() says why).
    qint64 read(char* data, qint64 size);
    QString errorString() const { return m_error; }
    // The size the file had when it was opened.
    qint64 expectedSize() const { return m_size; }
    // Whether nothing has changed the file since it was opened.
    bool unchanged();
    // After reading to the end: the bytes read are the whole of one version.
    bool readWhole();
    // The modification time the file had when it was opened.
    QDateTime modified() const;

private:
    QFile m_file;
    QString m_error;
    qint64 m_size = -1;
    qint64 m_modified = 0;
    qint64 m_changed = 0;
    qint64 m_read = 0;
};

} // namespace tvk::regularfile
