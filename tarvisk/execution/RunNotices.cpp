/*
 * Turns each failure that the run log reports into a notice on the board, built from the run's
 * record and the tail of its log.
 */
#include "execution/RunNotices.h"

#include "execution/LogTail.h"
#include "execution/ProcessLauncher.h"
#include "execution/RecentRunsMenu.h"
#include "execution/RunLog.h"
#include "notices/NoticeBoard.h"

#include <QFileInfo>

namespace tvk::runnotices {

Notice noticeFor(const RunRecord& run)
{
    Notice notice;
    notice.text = run.state == RunRecord::State::CouldNotStart
        ? QStringLiteral("\"%1\" could not start: %2").arg(run.item, run.reason)
        : QStringLiteral("\"%1\" failed: %2").arg(run.item, run.result());
    // A bare number says little to an artist; the common ones are said.
    const QString meaning =
        run.state == RunRecord::State::Exited ? processlauncher::exitStatusMeaning(run.code) : QString();
    // Empty for ends other than an exit, where the code is no exit status.
    if (!meaning.isEmpty())
        notice.text += QStringLiteral(" (%1)").arg(meaning);
    notice.details = logtail::lastLines(run.logPath, outputLines).join(QLatin1Char('\n'));
    // An unrecorded run has an empty log path, whose size is 0, so it gets no button, and neither
    // does a run without output.
    if (QFileInfo(run.logPath).size() > 0) {
        const QString log = run.logPath;
        notice.actions.append({QStringLiteral("Open Log"), [log] { recentruns::open(log); }});
    }
    notice.timeoutMs = timeoutMs;
    // Clicking a failing item again replaces its notice instead of piling up.
    notice.key = QStringLiteral("run ") + run.item;
    notice.kind = NoticeKind::Failure;
    return notice;
}

void showOn(RunLog& runs, NoticeBoard& board)
{
    // With the board as context, destroying it ends the connection, so the captured reference is
    // not used afterwards.
    QObject::connect(&runs, &RunLog::runFailed, &board, [&board](const RunRecord& run) { board.post(noticeFor(run)); });
}

} // namespace tvk::runnotices
