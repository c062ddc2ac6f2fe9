#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvk {

class Fingerprint;
namespace regularfile {
class PieceReader;
}

// Reads the JSON of a preset in one streaming pass, building the records as
// the text goes by instead of a document tree first: a 100,000-item preset
// opens several times faster. It applies the format's reading rules: the top
// level is an array of objects; each object holds the seven members as text
// or null (a repeated member counts with its last value); any other member
// may hold anything and is skipped (a number beyond a double's range too);
// strings must be valid UTF-8; nothing but white space follows the array.
class TARVISK_EXPORT PresetJsonReader {
public:
    // False when the text breaks a rule; error() then says which.
    bool read(const QByteArray& data);
    // The same for a file read in pieces as the text goes by; the text must
    // not begin with a byte-order mark. Each piece also goes to
    // `fingerprint` when one is given. False too when the file cannot be
    // read to its end.
    bool read(regularfile::PieceReader& file, Fingerprint* fingerprint = nullptr);
    // After a failed read in pieces: the text holds a number beyond a
    // double's range in a member that is skipped, which only the whole text
    // in memory can get past.
    bool needsWholeText() const { return m_numberTooBig; }
    const QList<ItemRecord>& records() const { return m_records; }
    QList<ItemRecord> takeRecords() { return std::move(m_records); }
    const QString& error() const { return m_error; }
    // Where in the text the failed read stopped, in bytes; -1 when the
    // failure has no place in the text (the file could not be read).
    qint64 errorOffset() const { return m_errorOffset; }

private:
    bool parse(const QByteArray& data);
    template <typename Stream, typename AtEnd>
    bool parseText(Stream& stream, AtEnd atEnd);

    QList<ItemRecord> m_records;
    QString m_error;
    qint64 m_errorOffset = -1;
    bool m_numberTooBig = false;
};

} // namespace tvk
