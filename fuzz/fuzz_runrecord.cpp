// The run history behind "Recent runs": record and log files of earlier
// runs, which another session, version or machine may have written. Any
// bytes give a run (or none) and a menu entry; a run written again reads
// back the same; a log's last lines are short single lines.

#include "FuzzSupport.h"
#include "execution/LogTail.h"
#include "execution/RecentRunsMenu.h"
#include "execution/RunLog.h"
#include "execution/RunRecord.h"

#include <QDate>
#include <QDir>

#include <cstddef>
#include <cstdint>

using namespace fuzzsupport;
using tvk::RunRecord;

namespace {

QByteArray written(const RunRecord& run)
{
    namespace file = tvk::runrecordfile;
    QByteArray text = file::line("item", run.item) + file::line("command", run.command)
        + file::line("pid", QString::number(run.pid));
    if (run.started.isValid())
        text += file::line("started", run.started.toString(Qt::ISODateWithMs));
    return text + file::endLines(run);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RunRecord run = tvk::runrecordfile::parse(bytes);
    const RunRecord back = tvk::runrecordfile::parse(written(run));
    require(back.item == run.item && back.command == run.command && back.pid == run.pid && back.state == run.state
                && back.code == run.code,
            "a run written again reads back the same", QString::fromUtf8(written(run)));
    if (run.state == RunRecord::State::CouldNotStart)
        require(back.reason == run.reason, "the reason of a failed start reads back");

    // As the menu reads it: from the folder, with its log.
    const QString folder = scratch() + QStringLiteral("/runs");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString id = QStringLiteral("20240101-000000-000-1");
    writeFile(folder + QLatin1Char('/') + id + QStringLiteral(".run"), bytes);
    writeFile(folder + QLatin1Char('/') + id + QStringLiteral(".log"), bytes);
    const tvk::RunLog log(folder);
    const QList<RunRecord> recent = log.recent(tvk::recentruns::menuSize);
    require(recent.size() == 1, "a record file is a run");
    const QString entry = tvk::recentruns::entryText(recent[0], QDate(2024, 1, 1));
    require(!entry.isEmpty() && !entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r')),
            "a menu entry is one line", entry);
    const QStringList lines = tvk::logtail::lastLines(recent[0].logPath, 5);
    require(lines.size() <= 5, "no more lines than asked for");
    for (const QString& line : lines)
        require(!line.isEmpty() && line.size() <= 200 && !line.contains(QLatin1Char('\n')),
                "a log line is one short line", line);
    return 0;
}
