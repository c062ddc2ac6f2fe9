/*
 * Keeps a folder with two files per run: a record of key=value lines and a log for the output. A
 * child run goes through record, which creates the files, starts the child and appends its command
 * and pid; ended appends the outcome once the child's watch reports it, unless the watcher has
 * already written it. A run inside this process goes through recordInProcess, which covers start
 * and end in one call. m_running holds the children still watched, and read and prune both consult
 * it. A run without files has an empty id, and append does nothing for it.
 */
#include "execution/RunLog.h"

#include "common/FailureReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <exception>

namespace tvk {

namespace {

const QString recordSuffix = QStringLiteral(".run");
const QString logSuffix = QStringLiteral(".log");
constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Run output may hold anything a script printed: only the user reads it.
bool makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // Set for each run, so a folder that already existed with wider permissions is narrowed too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void writeErrorLine(const QString& text)
{
    writeErrorOutput(QStringLiteral("tarvisk: %1\n").arg(text));
}

} // namespace

RunLog::ItemScope::ItemScope(RunLog& log, const QString& item)
    : m_log(log)
    , m_previous(log.m_item)
{
    log.m_item = item;
}

RunLog::ItemScope::~ItemScope()
{
    // Restores instead of clearing, so an inner scope gives the outer item's name back. Scopes
    // must therefore end in the reverse order of their creation.
    m_log.m_item = m_previous;
}

RunLog::RunLog(const QString& folder, RunLogLimits limits)
    : m_folder(folder)
    , m_limits(limits)
{
    qRegisterMetaType<RunRecord>();
    qRegisterMetaType<ProcessEnd>();
}

RunLog::~RunLog() = default;

QString RunLog::defaultFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::tempPath();
    return cache + QStringLiteral("/tarvisk/runs");
}

QString RunLog::recordPath(const QString& id) const
{
    return m_folder + QLatin1Char('/') + id + recordSuffix;
}

QString RunLog::logPath(const QString& id) const
{
    return m_folder + QLatin1Char('/') + id + logSuffix;
}

RunRecord RunLog::create(const QString& item)
{
    RunRecord run;
    run.started = QDateTime::currentDateTime();
    run.item = item;
    if (!makePrivateFolder(m_folder)) {
        writeErrorLine(
            QStringLiteral("cannot create the run log folder \"%1\"; the run goes unrecorded").arg(m_folder));
        return run;
    }
    // UTC names sort by start time across clock changes.
    const QString stamp = run.started.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Runs started in the same millisecond share a stamp, so a number follows it:
    // 20240305-140207-045-1, then 20240305-140207-045-2 if the first is taken. NewOnly refuses an
    // existing file, so two processes using the same folder cannot claim one id.
    for (int n = 1; n < 100; ++n) {
        const QString id = stamp + QLatin1Char('-') + QString::number(n);
        QFile record(recordPath(id));
        if (!record.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFile)) {
            // An existing file means that the id is taken and the next number may work; any other
            // error ends the attempt at once.
            if (record.exists())
                continue;
            writeErrorLine(QStringLiteral("cannot write the run record \"%1\": %2; the run goes unrecorded")
                               .arg(record.fileName(), record.errorString()));
            return run;
        }
        const QByteArray header = runrecordfile::line("started", run.started.toString(Qt::ISODateWithMs))
            + runrecordfile::line("item", run.item);
        QFile log(logPath(id));
        // The flush brings write errors, such as a full disk, to light here instead of when the
        // file closes.
        if (record.write(header) != header.size() || !record.flush()
            || !log.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFile)) {
            writeErrorLine(QStringLiteral("cannot write the run record \"%1\": %2; the run goes unrecorded")
                               .arg(record.fileName(), log.isOpen() ? record.errorString() : log.errorString()));
            record.remove();
            return run;
        }
        // The id is set only once both files exist, because an empty id marks the run as
        // unrecorded elsewhere.
        run.id = id;
        run.logPath = log.fileName();
        return run;
    }
    return run;
}

bool RunLog::append(const RunRecord& run, const QByteArray& lines) const
{
    if (run.id.isEmpty())
        return false;
    // One write per append: the run's watcher may append at the same time.
    QFile record(recordPath(run.id));
    return record.open(QIODevice::WriteOnly | QIODevice::Append) && record.write(lines) == lines.size();
}

void RunLog::record(const QString& fallbackItem, const std::function<void(processlauncher::RunChannel&)>& start)
{
    RunRecord run = create(m_item.value_or(fallbackItem));
    processlauncher::RunChannel channel;
    if (!run.id.isEmpty()) {
        channel.logPath = run.logPath;
        channel.recordPath = recordPath(run.id);
    }
    try {
        start(channel);
    } catch (const std::exception& error) {
        // Taken from the channel even after a throw, so a command set there before the failure
        // still reaches the record.
        run.command = channel.command;
        run.state = RunRecord::State::CouldNotStart;
        run.reason = QString::fromUtf8(error.what());
        append(run, runrecordfile::line("command", run.command) + runrecordfile::endLines(run));
        prune();
        Q_EMIT runFailed(run);
        throw;
    }
    run.command = channel.command;
    run.pid = channel.pid;
    append(run, runrecordfile::line("command", run.command)
                    + runrecordfile::line("pid", QString::number(run.pid)));
    // Without an id there is no record to complete and no key for m_running. The watch of such a
    // child is destroyed with `channel` on return, which leaves the child running.
    if (channel.watch && !run.id.isEmpty()) {
        // Owned by the entry below; a child as well, so that one already
        // handed to deleteLater still goes with the log.
        channel.watch->setParent(this);
        const QString id = run.id;
        connect(channel.watch.get(), &ProcessWatch::ended, this, [this, id](ProcessEnd end) { ended(id, end); });
        m_running.emplace(id, Running{run, std::move(channel.watch)});
    }
    // Comes after the entry is in m_running, so that prune keeps the new run.
    prune();
}

void RunLog::recordInProcess(const QString& fallbackItem, const QString& command, const InProcessRun& run)
{
    RunRecord record = create(m_item.value_or(fallbackItem));
    record.command = command;
    // A run inside this process is not in m_running, so until its end is written read judges it by
    // this pid.
    record.pid = QCoreApplication::applicationPid();
    append(record, runrecordfile::line("command", record.command)
                       + runrecordfile::line("pid", QString::number(record.pid)));
    const auto end = [&](const std::optional<QString>& failure) {
        record.state = failure ? RunRecord::State::Failed : RunRecord::State::Finished;
        record.reason = failure.value_or(QString());
        append(record, runrecordfile::endLines(record));
        prune();
        Q_EMIT runEnded(record);
    };
    std::optional<QString> failure;
    try {
        failure = run(record);
    } catch (const std::exception& error) {
        end(QString::fromUtf8(error.what()));
        throw;
    }
    // Stays outside the try, so that an exception out of `end` is not recorded as a second end.
    end(failure);
}

void RunLog::ended(const QString& id, ProcessEnd end)
{
    const auto found = m_running.find(id);
    if (found == m_running.end())
        return;
    // A copy, because the entry is erased before the signals go out; a slot that calls recent then
    // no longer finds the run in m_running.
    RunRecord run = found->second.record;
    // The watch is inside its own signal: it goes once that has returned.
    found->second.watch.release()->deleteLater();
    m_running.erase(found);

    switch (end.kind) {
    case ProcessEnd::Kind::Exited:
        run.state = RunRecord::State::Exited;
        break;
    case ProcessEnd::Kind::Signalled:
        run.state = RunRecord::State::Signalled;
        break;
    case ProcessEnd::Kind::Unknown:
        run.state = RunRecord::State::Unknown;
        break;
    }
    run.code = end.code;
    // An unknown end is left out of the record: a later look at the process
    // may still tell.
    if (!end.recorded && end.kind != ProcessEnd::Kind::Unknown)
        append(run, runrecordfile::endLines(run));
    if (run.failed()) {
        writeErrorLine(QStringLiteral("\"%1\" ended with %2; its output is in \"%3\"")
                           .arg(run.item, run.result(), QDir::toNativeSeparators(run.logPath)));
        Q_EMIT runFailed(run);
    }
    Q_EMIT runEnded(run);
}

RunRecord RunLog::read(const QString& id) const
{
    QFile file(recordPath(id));
    // A record that cannot be opened is parsed as empty text, which leaves little more than the id
    // and log path set below.
    RunRecord run = runrecordfile::parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    run.id = id;
    run.logPath = logPath(id);
    // A record read as running is believed while this log watches the child or its process is
    // alive. Otherwise the end was missed, and the state becomes Unknown.
    if (run.state == RunRecord::State::Running && !m_running.count(id) && !processlauncher::isRunning(run.pid))
        run.state = RunRecord::State::Unknown;
    return run;
}

QList<RunRecord> RunLog::recent(int count) const
{
    // Ids begin with a fixed-width UTC stamp, so reversed name order puts the newest start first.
    const QStringList records =
        QDir(m_folder).entryList({QLatin1Char('*') + recordSuffix}, QDir::Files, QDir::Name | QDir::Reversed);
    QList<RunRecord> runs;
    for (const QString& name : records) {
        if (runs.size() >= count)
            break;
        runs.append(read(name.chopped(recordSuffix.size())));
    }
    return runs;
}

void RunLog::prune()
{
    // Both kinds of file, so that a log whose record went is pruned too.
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        {QLatin1Char('*') + recordSuffix, QLatin1Char('*') + logSuffix}, QDir::Files, QDir::Name | QDir::Reversed);
    QStringList ids;
    QHash<QString, qint64> sizes;
    QSet<QString> recorded;
    for (const QFileInfo& file : files) {
        const QString id = file.completeBaseName();
        if (!sizes.contains(id))
            ids.append(id);
        sizes[id] += file.size();
        if (file.fileName().endsWith(recordSuffix))
            recorded.insert(id);
    }
    int kept = 0;
    qint64 bytes = 0;
    for (const QString& id : ids) {
        bool keep = m_running.count(id) > 0;
        // A log without a record does not count towards the limits, and goes unless its run is
        // still watched.
        if (recorded.contains(id)) {
            ++kept;
            bytes += sizes.value(id);
            // The sum includes runs already removed, so once a limit is passed only watched runs
            // survive further down. With a limit of 64 MiB and runs of 40, 30 and 5 MiB, newest
            // first, the sums are 40, 70 and 75: the first stays and the other two go, although 40
            // and 5 would fit.
            keep = keep || kept == 1 || (kept <= m_limits.maxRuns && bytes <= m_limits.maxBytes);
        }
        if (keep)
            continue;
        QFile::remove(recordPath(id));
        QFile::remove(logPath(id));
    }
}

} // namespace tvk
