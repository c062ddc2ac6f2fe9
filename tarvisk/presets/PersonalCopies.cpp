/*
 * Records in one JSON file, under a name, a source file's layer, path, size, modification time and
 * SHA-256. versionOf or replacedVersion makes such a Source, remember stores it, sourceOf reads it
 * back, and lookAt compares it with the file as it is now. No records stay in memory: remember and
 * forget read them all, change one entry and write them all again.
 */
#include "presets/PersonalCopies.h"

#include "Paths.h"
#include "PieceReader.h"
#include "RegularFile.h"
#include "ReplacingFile.h"
#include "common/FileStamp.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace tvk {

namespace {

QJsonObject readRecords(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QByteArray bytes;
    QString error;
    if (!regularfile::readAll(path, &bytes, &error))
        return {};
    // A damaged record file only loses the notices it would have given.
    return QJsonDocument::fromJson(bytes).object();
}

// A failed open, write or commit throws, and the exception passes through remember and forget to
// their callers.
void writeRecords(const QString& path, const QJsonObject& records)
{
    ReplacingFile file(path);
    if (!file.open() || !file.write(QJsonDocument(records).toJson()) || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

QJsonObject toJson(const PersonalCopies::Source& source)
{
    return QJsonObject{{QStringLiteral("layer"), source.layer},
                       {QStringLiteral("file"), source.file},
                       {QStringLiteral("size"), source.size},
                       {QStringLiteral("modified"), source.modifiedMs},
                       {QStringLiteral("sha256"), QString::fromLatin1(source.sha256)}};
}

// Absent members must not look like a match: size falls back to -1, which no file has, and a
// missing sha256 becomes empty, which lookAt answers with Changed if the file exists.
PersonalCopies::Source fromJson(const QJsonObject& object)
{
    PersonalCopies::Source source;
    source.layer = object.value(QStringLiteral("layer")).toString();
    source.file = object.value(QStringLiteral("file")).toString();
    source.size = object.value(QStringLiteral("size")).toInteger(-1);
    source.modifiedMs = object.value(QStringLiteral("modified")).toInteger();
    source.sha256 = object.value(QStringLiteral("sha256")).toString().toLatin1();
    return source;
}

} // namespace

PersonalCopies::PersonalCopies(QString personalFolder)
    : m_folder(std::move(personalFolder))
{
}

QString PersonalCopies::path() const
{
    return paths::join(m_folder, fileName());
}

std::optional<PersonalCopies::Source> PersonalCopies::versionOf(const QString& layer, const QString& file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    const auto pass = [&](regularfile::PieceReader& reader, QString* error) {
        // Each pass starts from nothing, so running it again does not add to the earlier bytes.
        hash.reset();
        size = 0;
        QByteArray piece(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = reader.read(piece.data(), piece.size());
            if (n < 0) {
                *error = reader.errorString();
                return false;
            }
            hash.addData(QByteArrayView(piece.constData(), n));
            size += n;
            // A short read is taken as the end: 150000 bytes come as 65536, 65536 and 18928.
            if (n < piece.size())
                return true;
        }
    };
    QDateTime modified;
    if (!regularfile::readVersion(file, pass, nullptr, &modified))
        return std::nullopt;
    return Source{layer, file, size, modified.toMSecsSinceEpoch(), hash.result().toHex()};
}

// The empty hash is the mark: lookAt then reports Changed as long as the file exists, without
// reading its bytes.
PersonalCopies::Source PersonalCopies::replacedVersion(const QString& layer, const QString& file)
{
    return Source{layer, file, -1, 0, QByteArray()};
}

// Goes from cheap to costly: the bytes are hashed only when size or time differ, so a file saved
// again with the same content still gives None.
PersonalCopies::Change PersonalCopies::lookAt(const Source& source)
{
    const FileStamp stamp = FileStamp::ofRegularFile(source.file);
    if (!stamp.exists)
        return Change::Removed;
    if (source.sha256.isEmpty())
        return Change::Changed;
    if (stamp.size == source.size && stamp.modified.toMSecsSinceEpoch() == source.modifiedMs)
        return Change::None;
    const std::optional<Source> now = versionOf(source.layer, source.file);
    // A file that is there but cannot be read counts as changed.
    if (!now)
        return Change::Changed;
    return now->size == source.size && now->sha256 == source.sha256 ? Change::None : Change::Changed;
}

// Gives no value when the name has no record or its entry is not an object.
std::optional<PersonalCopies::Source> PersonalCopies::sourceOf(const QString& name) const
{
    const QJsonValue record = readRecords(path()).value(name);
    if (!record.isObject())
        return std::nullopt;
    return fromJson(record.toObject());
}

void PersonalCopies::remember(const QString& name, const Source& source)
{
    QJsonObject records = readRecords(path());
    // Replaces an earlier record of the same name.
    records.insert(name, toJson(source));
    writeRecords(path(), records);
}

void PersonalCopies::forget(const QString& name)
{
    QJsonObject records = readRecords(path());
    // An unknown name causes no write, and so no error from one.
    if (!records.contains(name))
        return;
    records.remove(name);
    writeRecords(path(), records);
}

} // namespace tvk
