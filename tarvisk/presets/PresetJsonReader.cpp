#include "presets/PresetJsonReader.h"

#include "presets/ItemMembers.h"
#include "presets/JsonPieceStream.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <string_view>

namespace tvk {

namespace {

using itemmembers::members;

enum class Seen { missing, text, other };

// Receives the reader's events. Depth 0 is outside the array, 1 inside it,
// 2 inside an item; deeper levels belong to members that are skipped.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    explicit Handler(QList<ItemRecord>& records)
        : m_records(records)
    {
    }

    const QString& error() const { return m_error; }

    bool Default() { return value(false); }
    bool Null() { return value(true); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return string(text, length); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return value(false); }

    bool StartArray()
    {
        if (m_depth == 0) {
            m_depth = 1;
            return true;
        }
        return open();
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return true;
    }
    bool StartObject()
    {
        if (m_depth == 0)
            return fail(QStringLiteral("the top level is not an array"));
        if (m_depth == 1) {
            m_depth = 2;
            m_record = ItemRecord();
            m_seen.fill(Seen::missing);
            return true;
        }
        return open();
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (--m_depth == 1)
            return finishItem();
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (m_depth == 2)
            m_member = memberIndex(std::string_view(text, length));
        return true;
    }

private:
    static int memberIndex(std::string_view key)
    {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].key == key)
                return static_cast<int>(i);
        }
        return -1;
    }

    int item() const { return static_cast<int>(m_records.size()) + 1; }

    bool fail(const QString& what)
    {
        m_error = what;
        return false;
    }

    // A scalar other than a string: null, a number, true or false.
    bool value(bool isNull)
    {
        if (m_depth == 0)
            return fail(QStringLiteral("the top level is not an array"));
        if (m_depth == 1)
            return fail(QStringLiteral("item %1 is not an object").arg(item()));
        if (m_depth == 2 && m_member >= 0) {
            m_seen[m_member] = isNull ? Seen::text : Seen::other;
            if (isNull)
                m_record.*members[m_member].field = QString();
        }
        return true;
    }

    bool string(const char* text, rapidjson::SizeType length)
    {
        if (m_depth < 2)
            return value(false);
        if (m_depth == 2 && m_member >= 0) {
            m_seen[m_member] = Seen::text;
            const std::string_view utf8(text, length);
            m_record.*members[m_member].field = members[m_member].shared ? shared(utf8) : toText(utf8);
        }
        return true;
    }

    // An array or object nested in an item: fine for other members (it is
    // skipped), not text for one of the seven.
    bool open()
    {
        if (m_depth == 1)
            return fail(QStringLiteral("item %1 is not an object").arg(item()));
        if (m_depth == 2 && m_member >= 0)
            m_seen[m_member] = Seen::other;
        ++m_depth;
        return true;
    }

    bool finishItem()
    {
        for (std::size_t i = 0; i < members.size(); ++i) {
            const QString key = QString::fromLatin1(members[i].key.data(), members[i].key.size());
            if (m_seen[i] == Seen::missing)
                return fail(QStringLiteral("item %1 has no member \"%2\"").arg(item()).arg(key));
            if (m_seen[i] == Seen::other)
                return fail(QStringLiteral("member \"%2\" of item %1 is not text").arg(item()).arg(key));
        }
        m_records.append(std::move(m_record));
        return true;
    }

    static QString toText(std::string_view utf8)
    {
        // An empty string is a value, not "no value": keep it non-null.
        if (utf8.empty())
            return QString::fromLatin1("");
        // fromUtf8 drops a byte-order mark at the start, as it would a
        // file's; at the start of a value it is part of the text.
        if (utf8.substr(0, 3) == std::string_view("\xEF\xBB\xBF", 3)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
        }
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    // The text of a value that many items repeat, made once. The reader
    // hands over strings in a buffer of its own that it reuses: the key is
    // only looked at in place, and copied when it is kept.
    QString shared(std::string_view utf8)
    {
        const QByteArray key = QByteArray::fromRawData(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const auto found = m_shared.constFind(key);
        if (found != m_shared.constEnd())
            return *found;
        const QString text = toText(utf8);
        if (m_shared.size() < maxShared)
            m_shared.insert(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), text);
        return text;
    }

    static constexpr qsizetype maxShared = 4096;

    QList<ItemRecord>& m_records;
    QString m_error;
    int m_depth = 0;
    int m_member = -1;
    ItemRecord m_record;
    std::array<Seen, members.size()> m_seen{};
    QHash<QByteArray, QString> m_shared;
};

} // namespace

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the JSON number that starts at `p`, or `p` when none does.
const char* numberEnd(const char* p, const char* end)
{
    const char* q = p;
    if (q != end && *q == '-')
        ++q;
    if (q == end || !isDigit(*q))
        return p;
    if (*q++ != '0') {
        while (q != end && isDigit(*q))
            ++q;
    }
    if (q != end && *q == '.' && q + 1 != end && isDigit(q[1])) {
        q += 2;
        while (q != end && isDigit(*q))
            ++q;
    }
    if (q != end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != end && (*e == '+' || *e == '-'))
            ++e;
        if (e != end && isDigit(*e)) {
            while (e != end && isDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

// The text with every number outside strings written as "0" and blanks, so
// that offsets stay. No member that is read may hold a number, so the
// outcome is the same, except that a number beyond a double's range (valid
// JSON, which the reader cannot take) no longer fails the whole file.
QByteArray withNumbersAsZero(const QByteArray& data)
{
    QByteArray text = data;
    char* p = text.data();
    char* const end = p + text.size();
    while (p != end) {
        if (*p == '"') {
            for (++p; p != end && *p != '"'; ++p) {
                if (*p == '\\' && p + 1 != end)
                    ++p;
            }
            if (p != end)
                ++p;
            continue;
        }
        char* const stop = const_cast<char*>(numberEnd(p, end));
        if (stop == p) {
            ++p;
            continue;
        }
        *p = '0';
        std::fill(p + 1, stop, ' ');
        p = stop;
    }
    return text;
}

} // namespace

bool PresetJsonReader::read(const QByteArray& data)
{
    if (parse(data))
        return true;
    if (!m_numberTooBig)
        return false;
    return parse(withNumbersAsZero(data));
}

template <typename Stream, typename AtEnd>
bool PresetJsonReader::parseText(Stream& stream, AtEnd atEnd)
{
    m_records.clear();
    m_error.clear();
    m_errorOffset = -1;
    m_numberTooBig = false;
    Handler handler(m_records);
    rapidjson::Reader reader;
    constexpr unsigned flags =
        rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
    if (result && atEnd())
        return true;
    m_errorOffset = static_cast<qint64>(result ? stream.Tell() : result.Offset());
    if (result)
        m_error = QStringLiteral("invalid JSON at offset %1: %2")
                      .arg(stream.Tell())
                      .arg(QString::fromUtf8(rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular)));
    else if (result.Code() == rapidjson::kParseErrorTermination)
        m_error = handler.error();
    else if (result.Code() == rapidjson::kParseErrorStringInvalidEncoding)
        m_error = QStringLiteral("the file is not valid UTF-8 (at offset %1)").arg(result.Offset());
    else
        m_error = QStringLiteral("invalid JSON at offset %1: %2")
                      .arg(result.Offset())
                      .arg(QString::fromUtf8(rapidjson::GetParseError_En(result.Code())));
    m_numberTooBig = result.Code() == rapidjson::kParseErrorNumberTooBig;
    m_records.clear();
    return false;
}

bool PresetJsonReader::parse(const QByteArray& data)
{
    rapidjson::MemoryStream stream(data.constData(), static_cast<std::size_t>(data.size()));
    // The reader takes a NUL byte for the end of the text: whatever follows
    // the array, a NUL included, is text after the document.
    return parseText(stream, [&] { return stream.Tell() == static_cast<std::size_t>(data.size()); });
}

bool PresetJsonReader::read(regularfile::PieceReader& file, Fingerprint* fingerprint)
{
    m_records.clear();
    m_numberTooBig = false;
    JsonPieceStream stream(file, fingerprint);
    if (stream.beginsWith(QByteArrayLiteral("\xEF\xBB\xBF"))) {
        m_error = QStringLiteral("the file begins with a byte-order mark");
        m_errorOffset = 0;
        return false;
    }
    const bool whole = parseText(stream, [&] { return stream.atEnd(); });
    if (stream.failed()) {
        m_error = stream.errorString();
        m_errorOffset = -1;
        m_numberTooBig = false;
        m_records.clear();
        return false;
    }
    return whole;
}

} // namespace tvk
