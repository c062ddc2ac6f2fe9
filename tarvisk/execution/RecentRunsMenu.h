#pragma once

#include "execution/RunRecord.h"
#include "tarvisk_export.h"

#include <QDate>
#include <QString>

class QAction;
class QMenu;
class QObject;

namespace tvk {

class RunLog;

namespace recentruns {

// How many runs the menu lists.
constexpr int menuSize = 10;

// Adds the "Recent runs" entry to a context menu: a submenu of the newest
// runs (time, item, result), each opening its log, and the folder of all
// logs. The submenu is a child of `menu`; the entry belongs to `owner`.
TARVISK_EXPORT QAction* addTo(QMenu& menu, const RunLog& runs, QObject* owner);

// "14:02:07  Render scene — exit status 3"; runs of other days show the date.
TARVISK_EXPORT QString entryText(const RunRecord& run, const QDate& today);

// Opens a run's log (or the log folder) with the desktop's viewer.
TARVISK_EXPORT bool open(const QString& path);

} // namespace recentruns

} // namespace tvk
