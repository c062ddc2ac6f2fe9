#pragma once

#include "execution/ProcessLauncher.h"
#include "execution/RunRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tvk {

// How much of the run history stays on disk: the newest runs within both
// limits (the newest run and runs still going are always kept).
struct RunLogLimits {
    int maxRuns = 200;
    qint64 maxBytes = 64 * 1024 * 1024;
};

// The record of every run of a batch file, batch code, program or Python
// item: a record file and a log file per run in one folder (by default in the
// user's cache folder), which the process runners start their children
// through. Reports child runs that fail, whether they could not start or
// ended badly, as long as it lives; the history stays on disk for the next
// session.
class TARVISK_EXPORT RunLog : public QObject {
    Q_OBJECT
public:
    explicit RunLog(const QString& folder = defaultFolder(), RunLogLimits limits = {});
    ~RunLog() override;

    // "<cache>/tarvisk/runs": the same for the standalone program and for a
    // host, whatever the host calls its own cache.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // While a scope lives, runs are recorded under its item's name (the
    // runner only knows the path or the code).
    class ItemScope {
    public:
        ItemScope(RunLog& log, const QString& item);
        ~ItemScope();
        ItemScope(const ItemScope&) = delete;
        ItemScope& operator=(const ItemScope&) = delete;

    private:
        RunLog& m_log;
        std::optional<QString> m_previous;
    };

    // Records one run: `start` gets the run's channel and starts the child.
    // A failed start is recorded, reported and thrown on to the caller.
    // `fallbackItem` names the run outside an item scope.
    void record(const QString& fallbackItem, const std::function<void(processlauncher::RunChannel&)>& start);

    // Records one run inside this process (a Python item), which is over when
    // `run` returns. `run` gets the run (its item, and its log to copy what it
    // prints to: no log path when the run goes unrecorded) and returns
    // nothing when it ran to its end, else why not. A failure thrown is
    // recorded and thrown on. Such a failure is left to the runner to tell
    // the user, so runFailed is not emitted for it.
    using InProcessRun = std::function<std::optional<QString>(const RunRecord& run)>;
    void recordInProcess(const QString& fallbackItem, const QString& command, const InProcessRun& run);

    // The newest runs first, at most `count`.
    QList<RunRecord> recent(int count) const;

Q_SIGNALS:
    // A run that could not start, or ended with a non-zero status or by a
    // signal, while this log lived.
    void runFailed(const tvk::RunRecord& run);
    // A run whose end was learnt.
    void runEnded(const tvk::RunRecord& run);

private:
    struct Running {
        RunRecord record;
        std::unique_ptr<ProcessWatch> watch;
    };

    QString recordPath(const QString& id) const;
    QString logPath(const QString& id) const;
    // A new run with its record and log files; without them (an unwritable
    // cache) the run goes unrecorded and its output to the launcher's own.
    RunRecord create(const QString& item);
    bool append(const RunRecord& run, const QByteArray& lines) const;
    void ended(const QString& id, ProcessEnd end);
    void prune();
    RunRecord read(const QString& id) const;

    QString m_folder;
    RunLogLimits m_limits;
    std::optional<QString> m_item;
    std::map<QString, Running> m_running;
};

} // namespace tvk
