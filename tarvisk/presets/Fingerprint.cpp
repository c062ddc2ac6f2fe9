#include "presets/Fingerprint.h"

#include <QHash>

#include <algorithm>

namespace tvk {

namespace {

// The bytes are hashed in blocks of this size counted from the start, each
// block's hash seeding the next: pieces cut elsewhere are gathered first.
constexpr qsizetype blockSize = 64 * 1024;

} // namespace

void Fingerprint::addBlock(const char* block)
{
    m_hash = qHashBits(block, size_t(blockSize), m_hash);
}

void Fingerprint::add(const char* data, qsizetype size)
{
    if (!m_partial.isEmpty()) {
        const qsizetype taken = std::min(size, blockSize - m_partial.size());
        m_partial.append(data, taken);
        data += taken;
        size -= taken;
        if (m_partial.size() < blockSize)
            return;
        addBlock(m_partial.constData());
        m_partial.resize(0);
    }
    for (; size >= blockSize; data += blockSize, size -= blockSize)
        addBlock(data);
    m_partial.append(data, size);
}

size_t Fingerprint::value() const
{
    return qHashBits(m_partial.constData(), size_t(m_partial.size()), m_hash);
}

size_t Fingerprint::of(const QByteArray& bytes)
{
    Fingerprint fingerprint;
    fingerprint.add(bytes.constData(), bytes.size());
    return fingerprint.value();
}

} // namespace tvk
