#include "RegularFile.h"

#include "PieceReader.h"
#include "RegularFileStamp.h"

namespace tvk::regularfile {

namespace {

// A few rereads ride out a program that rewrites the file once; a file that
// changes all the time is refused rather than read forever.
constexpr int readTries = 4;

// Reads to the end. `expected` sizes the buffer; one byte more shows
// without a second allocation that the file has grown.
bool readToEnd(PieceReader& file, QByteArray& content, QString* error)
{
    content.resize(file.expectedSize() + 1);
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
        got += n;
        if (got < content.size())
            break;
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

bool readVersion(const QString& path, const std::function<bool(PieceReader&, QString*)>& pass, QString* error,
                 QDateTime* modified)
{
    for (int attempt = 0; attempt < readTries; ++attempt) {
        PieceReader file;
        if (!file.open(path, error))
            return false;
        QString reason;
        const bool wentToEnd = pass(file, &reason);
        // A version is whole when nothing touched the file while it was read;
        // a pass that stopped early may have been stopped by the change.
        if (wentToEnd ? file.readWhole() : file.unchanged()) {
            if (!wentToEnd) {
                if (error)
                    *error = reason;
                return false;
            }
            if (modified)
                *modified = file.modified();
            return true;
        }
    }
    if (error)
        *error = QStringLiteral("the file kept changing while it was read");
    return false;
}

bool readAll(const QString& path, QByteArray* data, QString* error, QDateTime* modified)
{
    QByteArray content;
    const auto pass = [&content](PieceReader& file, QString* reason) { return readToEnd(file, content, reason); };
    if (!readVersion(path, pass, error, modified))
        return false;
    *data = std::move(content);
    return true;
}

} // namespace tvk::regularfile
