/*
 * Feeds a file to the JSON reader through one reused buffer: the constructor loads the first
 * piece, and fill loads the next when Take has handed out the last byte.
 */
#include "presets/JsonPieceStream.h"

#include "PieceReader.h"
#include "presets/Fingerprint.h"

namespace tvk {

namespace {

constexpr qsizetype pieceSize = 64 * 1024;

} // namespace

JsonPieceStream::JsonPieceStream(regularfile::PieceReader& file, Fingerprint* fingerprint)
    : m_file(file)
    , m_fingerprint(fingerprint)
    , m_buffer(pieceSize + 1, Qt::Uninitialized)
{
    fill();
}

// A short or failed read counts as the end, so a file of exactly 131072 bytes needs a third, empty
// read before the end mark is set.
void JsonPieceStream::fill()
{
    char* const start = m_buffer.data();
    m_offset += m_count;
    m_count = m_file.read(start, pieceSize);
    if (m_count < 0) {
        m_error = m_file.errorString();
        m_count = 0;
    }
    if (m_fingerprint)
        m_fingerprint->add(start, m_count);
    m_current = start;
    if (m_count == pieceSize) {
        m_last = start + m_count - 1;
        return;
    }
    // The end of the file: the reader sees a '\0' after the last byte.
    start[m_count] = '\0';
    m_last = start + m_count;
    m_atFileEnd = true;
}

bool JsonPieceStream::beginsWith(const QByteArray& prefix) const
{
    return m_offset == 0 && m_count >= prefix.size() && m_buffer.startsWith(prefix);
}

} // namespace tvk
