#include "PieceReader.h"

#include "RegularFile.h"
#include "RegularFileStamp.h"

namespace tvk::regularfile {

bool PieceReader::open(const QString& path, QString* error)
{
    if (!regularfile::open(m_file, path, error))
        return false;
    const std::optional<Stamp> stamp = stampOf(m_file);
    if (!stamp) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_size = stamp->size;
    m_modified = stamp->modified;
    m_changed = stamp->changed;
    return true;
}

qint64 PieceReader::read(char* data, qint64 size)
{
    // A regular file gives fewer bytes than asked only at its end, but a
    // share may be slower to say so: the piece is filled while bytes come.
    qint64 got = 0;
    while (got < size) {
        const qint64 n = m_file.read(data + got, size - got);
        if (n < 0) {
            m_error = m_file.errorString();
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    m_read += got;
    return got;
}

bool PieceReader::unchanged()
{
    const std::optional<Stamp> now = stampOf(m_file);
    return now && *now == Stamp{m_size, m_modified, m_changed};
}

bool PieceReader::readWhole()
{
    return m_read == m_size && unchanged();
}

QDateTime PieceReader::modified() const
{
    return QDateTime::fromMSecsSinceEpoch(m_modified / 1000000);
}

} // namespace tvk::regularfile
