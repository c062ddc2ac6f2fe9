/*
 * Parses a whole preset into a QJsonDocument, then copies each array element into a record through
 * one table of keys and fields, so any rule broken by any item throws and no partial list is
 * returned.
 */
#include "QtJsonPresetReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUtf8StringView>

#include <array>
#include <stdexcept>

namespace {

struct Member {
    const char* key;
    QString tvk::ItemRecord::*field;
};

// Each key listed here is required in every item; keys outside the table are ignored, and the
// order of members in the file does not matter.
constexpr std::array<Member, 7> members{{
    {"description", &tvk::ItemRecord::description},
    {"icon_path", &tvk::ItemRecord::icon_path},
    {"language", &tvk::ItemRecord::language},
    {"name", &tvk::ItemRecord::name},
    {"program_code", &tvk::ItemRecord::program_code},
    {"program_path", &tvk::ItemRecord::program_path},
    {"program_type", &tvk::ItemRecord::program_type},
}};

tvk::ItemRecord recordFrom(const QJsonObject& object)
{
    tvk::ItemRecord record;
    for (const Member& member : members) {
        const auto found = object.constFind(QLatin1String(member.key));
        if (found == object.constEnd())
            throw std::runtime_error(std::string("missing member ") + member.key);
        // A null is accepted and leaves the field as the new record had it: "name": null passes,
        // while "name": 5 throws.
        if (found->isString())
            record.*member.field = found->toString();
        else if (!found->isNull())
            throw std::runtime_error(std::string("not text: ") + member.key);
    }
    return record;
}

} // namespace

QList<tvk::ItemRecord> readWithQtJson(const QByteArray& data)
{
    // Checked on the raw bytes first, because Qt's parser skips a leading byte-order mark and the
    // document would no longer show it.
    if (data.startsWith("\xEF\xBB\xBF") || !QUtf8StringView(data).isValidUtf8())
        throw std::runtime_error("byte-order mark or not UTF-8");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Empty input also ends here as a parse error, whereas [] gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw std::runtime_error("invalid JSON or not an array");
    const QJsonArray array = document.array();
    QList<tvk::ItemRecord> records;
    records.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            throw std::runtime_error("item is not an object");
        records.append(recordFrom(value.toObject()));
    }
    return records;
}
