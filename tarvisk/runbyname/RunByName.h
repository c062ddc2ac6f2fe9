#pragma once

#include "execution/RunnerSet.h"
#include "runbyname/WindowlessPalette.h"
#include "tarvisk_export.h"
#include "usage/UsageStore.h"

#include <QString>

#include <functional>

class QWidget;

namespace tvk {

class Dispatcher;
class PresetLibrary;
class RunLog;

namespace runbyname {

// Runs the item named `item` of the preset named `preset` of `library` as a
// click on it would, through `dispatcher` (a palette's own, or a windowless
// one's), whether or not the preset is open anywhere. Throws UnknownItem,
// before anything runs, when there is no such preset or item; otherwise
// what Dispatcher::run answers or throws. A run that started counts in
// `usage` under its preset and item, as a run from a palette counts (a
// palette's own dispatcher counts its runs itself: pass no store with it).
// Usage data that cannot be saved is reported on the error output; the run
// stands.
TARVISK_EXPORT bool run(Dispatcher& dispatcher, const PresetLibrary& library, const QString& preset,
                        const QString& item, UsageStore* usage = nullptr);

} // namespace runbyname

// Runs items by name where no palette is: a palette context without a
// window and the runners that a palette has, with their run log, and the
// usage data that ranks what the user runs.
class TARVISK_EXPORT WindowlessRunner {
public:
    // Boxes go over the window that `dialogParent` names at the time.
    explicit WindowlessRunner(std::function<QWidget*()> dialogParent,
                              const QString& usageFile = UsageStore::defaultFile());

    // As runbyname::run; the context's preset folder is the library's.
    bool run(const PresetLibrary& library, const QString& preset, const QString& item);

    WindowlessPalette& context() { return m_context; }
    RunLog& runLog() const { return m_runs.runLog(); }
    UsageStore& usage() { return m_usage; }

private:
    WindowlessPalette m_context;
    RunnerSet m_runs;
    UsageStore m_usage;
};

} // namespace tvk
