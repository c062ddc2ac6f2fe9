#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvk {

// Which version of a read-only layer's preset each personal copy was made
// from, so that tarvisk can tell when the studio has changed its preset
// since. Kept in "tarvisk-copies.json" in the personal preset folder, never
// in the preset file, which stays as any other preset. A copy made by hand
// has no record and is never reported on.
class TARVISK_EXPORT PersonalCopies {
public:
    static QString fileName() { return QStringLiteral("tarvisk-copies.json"); }

    // One version of a layer's preset file.
    struct Source {
        QString layer; // the layer's name when the copy was made
        QString file;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        // SHA-256 of its bytes, in hex; empty for a version no longer on
        // disk when the copy was made, which no file holds any more.
        QByteArray sha256;
    };

    enum class Change { None, Changed, Removed };

    explicit PersonalCopies(QString personalFolder);

    // What `file` holds now; none when it cannot be read.
    static std::optional<Source> versionOf(const QString& layer, const QString& file);
    // A version that no file holds: the copy was made from one that has
    // been replaced on disk since it was read.
    static Source replacedVersion(const QString& layer, const QString& file);
    // Whether the source's file still holds its version: the same size and
    // time, else the same bytes (a file touched or written again with the
    // same bytes is unchanged).
    static Change lookAt(const Source& source);

    // The source of the personal copy `name`; none when it has none.
    std::optional<Source> sourceOf(const QString& name) const;
    // Writes the record; throws std::runtime_error when it cannot.
    void remember(const QString& name, const Source& source);
    // Drops the record of `name` when there is one; throws when the file
    // cannot be written.
    void forget(const QString& name);

    QString path() const;

private:
    QString m_folder;
};

} // namespace tvk
