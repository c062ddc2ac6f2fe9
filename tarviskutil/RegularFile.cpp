#include "RegularFile.h"

#include "RegularFileStamp.h"

#include <optional>

namespace tvk::regularfile {

namespace {

// A few rereads ride out a program that rewrites the file once; a file that
// changes all the time is refused rather than read forever.
constexpr int readTries = 4;

// Reads to the end. `expected` sizes the buffer; one byte more shows
// without a second allocation that the file has grown.
bool readToEnd(QFile& file, qint64 expected, QByteArray& content, QString* error)
{
    content.resize(expected + 1);
    qint64 got = 0;
    for (;;) {
        if (got == content.size())
            content.resize(got + got / 2 + 4096);
        const qint64 n = file.read(content.data() + got, content.size() - got);
        if (n < 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    content.resize(got);
    return true;
}

} // namespace

bool open(QFile& file, const QString& path, QString* error)
{
    QString reason;
    if (openRegular(file, path, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool readAll(const QString& path, QByteArray* data, QString* error, QDateTime* modified)
{
    for (int attempt = 0; attempt < readTries; ++attempt) {
        QFile file;
        if (!open(file, path, error))
            return false;
        const std::optional<Stamp> before = stampOf(file);
        QByteArray content;
        if (!before || !readToEnd(file, before->size, content, error)) {
            if (!before && error)
                *error = file.errorString();
            return false;
        }
        // A version is whole when nothing touched the file while it was read.
        const std::optional<Stamp> after = stampOf(file);
        if (after && *after == *before && content.size() == after->size) {
            *data = std::move(content);
            if (modified)
                *modified = QDateTime::fromMSecsSinceEpoch(after->modified / 1000000);
            return true;
        }
    }
    if (error)
        *error = QStringLiteral("the file kept changing while it was read");
    return false;
}

} // namespace tvk::regularfile
