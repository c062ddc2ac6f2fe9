#pragma once

#include "ItemRecord.h"
#include "presets/PresetVersion.h"
#include "tarvisk_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace tvk {

// A preset file that cannot be read or written; the message names the file.
class TARVISK_EXPORT PresetFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // `reason`: what is wrong, without the file; `line`: where, counted from
    // 1 (0: nowhere in particular).
    PresetFileError(const QString& message, const QString& reason, int line);

    // Empty when the error was made from a message alone.
    const QString& reason() const { return m_reason; }
    int line() const { return m_line; }

private:
    QString m_reason;
    int m_line = 0;
};

// The ".tvk" format: a UTF-8 JSON array of objects with seven text members.
namespace presetfile {

// Reads and checks a preset file; throws PresetFileError naming the file and
// what is wrong (unreadable, byte-order mark, invalid UTF-8 or JSON, wrong
// shape, missing key). Extra members and any white space are accepted.
TARVISK_EXPORT QList<ItemRecord> read(const QString& path);

// The same with the version of the file that was read. The text is checked
// as it is read, in pieces: a large preset never sits in memory whole.
struct PresetContent {
    QList<ItemRecord> records;
    PresetVersion version;
};
TARVISK_EXPORT PresetContent readContent(const QString& path);

// The same checks on text already read; `origin` names it in messages.
TARVISK_EXPORT QList<ItemRecord> parse(const QByteArray& data, const QString& origin);

// The exact bytes of a preset: members sorted, 4-space indent, ", " before
// each line break, UTF-8 unescaped, "[]" when empty, no final line break.
TARVISK_EXPORT QByteArray serialize(const QList<ItemRecord>& items);

// Replaces the file atomically, so a failed save leaves the old file intact;
// throws PresetFileError naming the file and the reason.
TARVISK_EXPORT void write(const QString& path, const QByteArray& bytes);

// The same for the text of `items`, serialised in pieces as it is written.
TARVISK_EXPORT void write(const QString& path, const QList<ItemRecord>& items);

} // namespace presetfile
} // namespace tvk
