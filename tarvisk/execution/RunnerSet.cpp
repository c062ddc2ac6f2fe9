/*
 * Builds the run log first, because both runner groups and the dispatcher are constructed with it.
 */
#include "execution/RunnerSet.h"

#include "execution/Dispatcher.h"
#include "execution/ProcessRunners.h"
#include "execution/RunLog.h"
#include "execution/ScriptRunners.h"

namespace tvk {

RunnerSet::RunnerSet(PaletteContext& context)
    : m_runLog(std::make_unique<RunLog>())
    , m_processRunners(std::make_unique<ProcessRunners>(*m_runLog))
    , m_scriptRunners(std::make_unique<ScriptRunners>(context, *m_runLog))
{
    m_processRunners->addTo(m_runners);
    m_scriptRunners->addTo(m_runners);
    m_dispatcher = std::make_unique<Dispatcher>(context, *m_runLog, m_runners);
}

// Defined here because unique_ptr needs the complete member types to delete them.
RunnerSet::~RunnerSet() = default;

} // namespace tvk
