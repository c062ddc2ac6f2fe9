#pragma once

#include "execution/RunnerSet.h"
#include "runbyname/WindowlessPalette.h"
#include "tarvisk_export.h"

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
// what Dispatcher::run answers or throws.
TARVISK_EXPORT bool run(Dispatcher& dispatcher, const PresetLibrary& library, const QString& preset,
                        const QString& item);

} // namespace runbyname

// Runs items by name where no palette is: a palette context without a
// window and the runners that a palette has, with their run log.
class TARVISK_EXPORT WindowlessRunner {
public:
    // Boxes go over the window that `dialogParent` names at the time.
    explicit WindowlessRunner(std::function<QWidget*()> dialogParent);

    // As runbyname::run; the context's preset folder is the library's.
    bool run(const PresetLibrary& library, const QString& preset, const QString& item);

    WindowlessPalette& context() { return m_context; }
    RunLog& runLog() const { return m_runs.runLog(); }

private:
    WindowlessPalette m_context;
    RunnerSet m_runs;
};

} // namespace tvk
