#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace tvk {

class Fingerprint;
namespace regularfile {
class PieceReader;
}

// The bytes of a file, read in pieces, as the JSON reader takes its text: a
// large preset never sits in memory whole. Each piece read is also added to
// a Fingerprint, when one is given. The text ends with a '\0' the file does
// not hold; a '\0' of the file before that shows in atEnd().
class JsonPieceStream {
public:
    using Ch = char;

    JsonPieceStream(regularfile::PieceReader& file, Fingerprint* fingerprint);

    Ch Peek() const { return *m_current; }
    Ch Take()
    {
        const Ch c = *m_current;
        if (m_current < m_last)
            ++m_current;
        else if (!m_atFileEnd)
            fill();
        return c;
    }
    std::size_t Tell() const { return std::size_t(m_offset + (m_current - m_buffer.constData())); }

    // Every byte of the file was taken.
    bool atEnd() const { return m_atFileEnd && m_current == m_last; }
    // Whether the text read so far begins with `prefix`.
    bool beginsWith(const QByteArray& prefix) const;
    // The file could not be read to its end; errorString() says why.
    bool failed() const { return !m_error.isEmpty(); }
    const QString& errorString() const { return m_error; }

    // The reader only reads.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

private:
    void fill();

    regularfile::PieceReader& m_file;
    Fingerprint* m_fingerprint;
    QByteArray m_buffer;
    const char* m_current = nullptr;
    const char* m_last = nullptr; // the last byte of the piece, or the end mark
    qint64 m_offset = 0;          // of the piece in the file
    qint64 m_count = 0;           // bytes in the piece
    bool m_atFileEnd = false;
    QString m_error;
};

} // namespace tvk
