#pragma once

#include "execution/RunnerTable.h"
#include "tarvisk_export.h"

#include <memory>

namespace tvk {

class Dispatcher;
class PaletteContext;
class ProcessRunners;
class RunLog;
class ScriptRunners;

// Everything that runs items for one palette context: the run log, the
// runners of every item kind in their table, and the dispatcher that hands
// an item to its runner. A palette window has one; so does anything that
// runs items without a palette.
class TARVISK_EXPORT RunnerSet {
public:
    explicit RunnerSet(PaletteContext& context);
    ~RunnerSet();
    RunnerSet(const RunnerSet&) = delete;
    RunnerSet& operator=(const RunnerSet&) = delete;

    RunLog& runLog() const { return *m_runLog; }
    ProcessRunners& processRunners() const { return *m_processRunners; }
    ScriptRunners& scriptRunners() const { return *m_scriptRunners; }
    const RunnerTable& runners() const { return m_runners; }
    Dispatcher& dispatcher() const { return *m_dispatcher; }

private:
    std::unique_ptr<RunLog> m_runLog;
    std::unique_ptr<ProcessRunners> m_processRunners;
    std::unique_ptr<ScriptRunners> m_scriptRunners;
    RunnerTable m_runners;
    std::unique_ptr<Dispatcher> m_dispatcher;
};

} // namespace tvk
