#pragma once

#include "tarvisk_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tvk {

// One run of a batch file, batch code, program or Python item: when, which
// item, the command that was started, and how it ended.
struct TARVISK_EXPORT RunRecord {
    enum class State {
        Running,
        CouldNotStart, // reason: why
        Exited,        // code: the exit status
        Signalled,     // code: the signal that ended it
        Unknown,       // it ended, but how was not recorded
        Finished,      // a run inside this process (Python) ran to its end
        Failed,        // a run inside this process failed; reason: why
    };

    QString id; // the base name of the run's files, which sort by start time
    QDateTime started;
    QString item;
    QString command;
    QString logPath;
    qint64 pid = 0;
    State state = State::Running;
    int code = 0;
    QString reason;

    // Could not start, or ended with a non-zero status or by a signal.
    bool failed() const;
    // "running", "exit status 3", "could not start: …", "killed by signal 9 (Killed)",
    // "finished", "failed: …".
    QString result() const;
};

// The record file of a run: "key=value" lines in UTF-8, with backslash,
// carriage return and line feed escaped in values. The launcher writes its
// lines as the run starts; the end ("end=exited 3", "end=signal 9", "end=not
// started", "end=finished", "end=failed") is appended by whoever learns it, the run's watcher among them,
// so lines are only ever appended and the last of a key counts.
namespace runrecordfile {

TARVISK_EXPORT QByteArray line(const char* key, const QString& value);
// The lines that describe how a run ended.
TARVISK_EXPORT QByteArray endLines(const RunRecord& run);
// A record read back; the state is Running when no end was written.
TARVISK_EXPORT RunRecord parse(const QByteArray& text);

} // namespace runrecordfile

} // namespace tvk

Q_DECLARE_METATYPE(tvk::RunRecord)
