#pragma once

#include "common/FileStamp.h"
#include "tarvisk_export.h"

#include <QHash>
#include <QString>

namespace tvk {

class NoticeBoard;
class PresetFileError;

// The presets that could not be read when they were chosen: each is told
// in a notice in the window (its name, what is wrong and where, and the
// way to its folder), on the error output, and marked in the selector
// until its file changes.
class TARVISK_EXPORT UnreadablePresets {
public:
    explicit UnreadablePresets(NoticeBoard& notices);

    // The preset `name` of `layer`, read from `file`, failed with `error`.
    void failed(const QString& name, int layer, const QString& file, const PresetFileError& error);
    // The preset of `file` was read: its notice and mark go. True when it
    // had a mark.
    bool forget(const QString& file);
    // What was wrong with the preset `name` of `layer` when it was last
    // read; empty when it was read, or its file has changed since.
    QString problemOf(int layer, const QString& name) const;

    static QString noticeKey();

private:
    struct Failure {
        QString file;
        FileStamp stamp;
        QString problem;
    };
    static QString keyOf(int layer, const QString& name);

    NoticeBoard& m_notices;
    QHash<QString, Failure> m_failures;
};

} // namespace tvk
