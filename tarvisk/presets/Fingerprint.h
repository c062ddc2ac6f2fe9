#pragma once

#include "tarvisk_export.h"

#include <QByteArray>

#include <cstddef>

namespace tvk {

// A hash of a file's bytes that can be taken as they are read, in pieces of
// any size: the same bytes give the same value however they were cut. Only
// compared within one process.
class TARVISK_EXPORT Fingerprint {
public:
    void add(const char* data, qsizetype size);
    size_t value() const;
    static size_t of(const QByteArray& bytes);

private:
    void addBlock(const char* block);

    QByteArray m_partial; // the start of a block not yet complete
    size_t m_hash = 0x7476'6b31;
};

} // namespace tvk
