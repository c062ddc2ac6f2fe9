// The preset reader: any bytes give items or a clean error. Read whole and
// read from a file in pieces (the bytes may straddle a piece's end), the
// same bytes give the same outcome; what was read saves and reads back as
// the same items.

#include "FuzzSupport.h"
#include "presets/PresetFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace fuzzsupport;
using tvk::ItemRecord;

namespace {

// The reader's pieces are this long; leading white space moves the input
// across a piece's end.
constexpr qsizetype pieceSize = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last byte says whether to pad (one input in eight: a piece is
    // long) and where in the input the piece ends; the input itself is read
    // as it is.
    const int shift = size > 0 ? data[size - 1] : 0;
    QByteArray text = (shift & 7) == 7 ? QByteArray(pieceSize - (shift >> 3), ' ') : QByteArray();
    text.append(reinterpret_cast<const char*>(data), qsizetype(size));

    std::optional<QList<ItemRecord>> whole;
    QString wholeError;
    try {
        whole = tvk::presetfile::parse(text, QStringLiteral("fuzz input"));
    } catch (const tvk::PresetFileError& error) {
        wholeError = QString::fromUtf8(error.what());
    }
    const QString path = scratch() + QStringLiteral("/fuzz.tvk");
    writeFile(path, text);
    std::optional<QList<ItemRecord>> pieces;
    QString piecesError;
    try {
        pieces = tvk::presetfile::readContent(path).records;
    } catch (const tvk::PresetFileError& error) {
        piecesError = QString::fromUtf8(error.what());
    }
    require(whole.has_value() == pieces.has_value(), "read whole and in pieces, the same bytes are a preset or not",
            wholeError + QLatin1Char('\n') + piecesError);
    if (!whole) {
        require(wholeError.contains(QStringLiteral("fuzz input")) && piecesError.contains(path),
                "a refused preset names its origin", wholeError + QLatin1Char('\n') + piecesError);
        return 0;
    }
    require(*whole == *pieces, "read whole and in pieces, the same bytes give the same items",
            difference(*whole, *pieces));

    const QByteArray saved = tvk::presetfile::serialize(*whole);
    QList<ItemRecord> again;
    try {
        again = tvk::presetfile::parse(saved, QStringLiteral("saved"));
    } catch (const tvk::PresetFileError& error) {
        broken("a saved preset reads back", QString::fromUtf8(error.what()));
    }
    require(again == *whole, "a saved preset reads back as the same items", difference(*whole, again));
    require(tvk::presetfile::serialize(again) == saved, "a preset read back saves as the same bytes");
    return 0;
}
