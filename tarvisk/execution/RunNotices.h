#pragma once

#include "execution/RunRecord.h"
#include "notices/Notice.h"
#include "tarvisk_export.h"

namespace tvk {

class NoticeBoard;
class RunLog;

// Failed runs as the window shows them: a notice per run that could not
// start or ended badly, naming the item and the reason, with the last lines
// of its output and a button that opens the whole log.
namespace runnotices {

// How long a failure stays up unless it is clicked away first.
constexpr int timeoutMs = 20000;
// How many lines of the run's output the notice shows.
constexpr int outputLines = 6;

// From now on, every failure that `runs` reports is posted on `board`.
TARVISK_EXPORT void showOn(RunLog& runs, NoticeBoard& board);

TARVISK_EXPORT Notice noticeFor(const RunRecord& run);

} // namespace runnotices

} // namespace tvk
