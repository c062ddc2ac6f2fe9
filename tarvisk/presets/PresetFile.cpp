/*
 * Turns preset files into item records and item records back into JSON text. Reading parses and
 * fingerprints the same bytes in one pass, so the records and the version returned with them
 * belong together; when the reader asks for the whole text, the file is loaded into memory and
 * goes through parse instead. Writing builds the text piece by piece into a ReplacingFile and
 * commits it last. Failures on both paths are thrown as PresetFileError.
 */
#include "presets/PresetFile.h"

#include "PieceReader.h"
#include "RegularFile.h"
#include "ReplacingFile.h"
#include "presets/Fingerprint.h"
#include "presets/ItemMembers.h"
#include "presets/PresetJsonReader.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <array>
#include <limits>

namespace tvk::presetfile {

namespace {

using itemmembers::members;

[[noreturn]] void fail(const QString& origin, const QString& what, int line = 0)
{
    QString message = QStringLiteral("cannot open preset %1: %2").arg(origin, what);
    if (line > 0)
        message += QStringLiteral(" (line %1)").arg(line);
    throw PresetFileError(message, what, line);
}

int lineAt(const QByteArray& text, qint64 offset)
{
    if (offset < 0)
        return 0;
    return 1 + static_cast<int>(text.left(offset).count('\n'));
}

// Read again only when a read failed, up to the place it stopped.
int lineInFileAt(const QString& path, qint64 offset)
{
    QFile file(path);
    if (offset < 0 || !file.open(QIODevice::ReadOnly))
        return 0;
    int line = 1;
    qint64 left = offset;
    while (left > 0) {
        const QByteArray piece = file.read(qMin<qint64>(left, 1 << 16));
        // The file may be shorter now than when the read failed; an empty piece ends the count
        // instead of looping forever.
        if (piece.isEmpty())
            break;
        line += static_cast<int>(piece.count('\n'));
        left -= piece.size();
    }
    return line;
}

// Only what JSON requires is escaped; runs of plain bytes are copied whole.
void appendEscaped(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    const char* run = utf8.constData();
    const char* const end = run + utf8.size();
    for (const char* p = run; p != end; ++p) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character would be negative and
        // pass for control characters; as unsigned they are 0x80 or more and stay in the run.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        // The next run starts after the escaped byte, which is written in its escaped form only.
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xf]);
        }
    }
    out.append(run, end - run);
    out.append('"');
}

} // namespace

QList<ItemRecord> parse(const QByteArray& data, const QString& origin)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        fail(origin, QStringLiteral("the file begins with a byte-order mark"), 1);
    PresetJsonReader reader;
    if (!reader.read(data))
        fail(origin, reader.error(), lineAt(data, reader.errorOffset()));
    return reader.takeRecords();
}

PresetContent readContent(const QString& path)
{
    PresetContent content;
    Fingerprint fingerprint;
    qint64 byteCount = 0;
    bool needsWholeText = false;
    // Stays -1 when the read fails before the parser reports a place; lineInFileAt then returns 0
    // and the error names no line.
    qint64 errorOffset = -1;
    const auto pass = [&](regularfile::PieceReader& file, QString* error) {
        // Each call starts from an empty fingerprint, so bytes of an earlier call can never count
        // towards the version.
        fingerprint = Fingerprint();
        PresetJsonReader reader;
        const bool read = reader.read(file, &fingerprint);
        // Taken before the failure return, because it is a failed pass that decides whether the
        // whole text is tried.
        needsWholeText = reader.needsWholeText();
        if (!read) {
            *error = reader.error();
            errorOffset = reader.errorOffset();
            return false;
        }
        content.records = reader.takeRecords();
        byteCount = file.expectedSize();
        return true;
    };
    QString error;
    QDateTime modified;
    if (regularfile::readVersion(path, pass, &error, &modified)) {
        content.version = PresetVersion::of(FileStamp{true, modified, byteCount}, byteCount, fingerprint.value());
        return content;
    }
    if (!needsWholeText)
        fail(path, error, lineInFileAt(path, errorOffset));
    // Rare: a number too large for the reader, in a member that is skipped,
    // which only the whole text in memory gets past. Copied, never mapped:
    // a mapped file rewritten in place that shrinks kills the reader.
    QByteArray bytes;
    if (!regularfile::readAll(path, &bytes, &error, &modified))
        fail(path, error);
    content.records = parse(bytes, path);
    content.version = PresetVersion::of(FileStamp{true, modified, bytes.size()}, bytes);
    return content;
}

QList<ItemRecord> read(const QString& path)
{
    return readContent(path).records;
}

namespace {

void appendItem(QByteArray& out, const ItemRecord& item, bool last)
{
    out.append("    {\n");
    for (std::size_t m = 0; m < members.size(); ++m) {
        out.append("        \"");
        out.append(members[m].key.data(), qsizetype(members[m].key.size()));
        out.append("\": ");
        const QString& value = item.*members[m].field;
        // A null string and an empty one stay distinct in the file: null is written for the first,
        // "" for the second.
        if (value.isNull())
            out.append("null");
        else
            appendEscaped(out, value);
        out.append(m + 1 < members.size() ? ", \n" : "\n");
    }
    out.append(last ? "    }\n" : "    }, \n");
}

// The text of `items`, handed to `flush` in pieces of about `chunk` bytes.
template <typename Flush>
void serializeInPieces(const QList<ItemRecord>& items, qsizetype chunk, Flush flush)
{
    QByteArray out;
    if (items.isEmpty()) {
        out = QByteArrayLiteral("[]");
        flush(out);
        return;
    }
    const qsizetype expected = items.size() * 512;
    // Room for 512 bytes an item, capped a sixteenth above the chunk because a piece is flushed
    // only after the item that fills it. With a 1 MiB chunk, 100 items reserve 51200 bytes and
    // 2048 or more reserve 1114112. The sum is not evaluated for the huge chunk that serialize
    // passes, where it would overflow.
    out.reserve(expected < chunk ? expected : chunk + chunk / 16);
    out.append("[\n");
    for (qsizetype i = 0; i < items.size(); ++i) {
        appendItem(out, items[i], i + 1 == items.size());
        if (out.size() >= chunk) {
            flush(out);
            out.resize(0); // keeps the capacity: the same buffer serves every piece
        }
    }
    out.append(']');
    flush(out);
}

[[noreturn]] void failSave(const QString& path, const QString& reason)
{
    throw PresetFileError(QStringLiteral("cannot save preset %1: %2").arg(path, reason).toStdString());
}

} // namespace

QByteArray serialize(const QList<ItemRecord>& items)
{
    QByteArray text;
    // With the largest possible chunk, flush runs just once, at the end, so assigning the piece
    // keeps the whole text.
    serializeInPieces(items, std::numeric_limits<qsizetype>::max(),
                      [&](const QByteArray& piece) { text = piece; });
    return text;
}

void write(const QString& path, const QList<ItemRecord>& items)
{
    ReplacingFile file(path);
    if (!file.open())
        failSave(path, file.errorString());
    // Written in pieces: a large preset never needs its whole text in memory.
    serializeInPieces(items, 1024 * 1024, [&](const QByteArray& piece) { file.write(piece); });
    if (!file.commit())
        failSave(path, file.errorString());
}

void write(const QString& path, const QByteArray& bytes)
{
    ReplacingFile file(path);
    if (!file.open())
        failSave(path, file.errorString());
    file.write(bytes);
    if (!file.commit())
        failSave(path, file.errorString());
}

} // namespace tvk::presetfile

namespace tvk {

PresetFileError::PresetFileError(const QString& message, const QString& reason, int line)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
    , m_line(line)
{
}

} // namespace tvk
