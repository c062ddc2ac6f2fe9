#include "runbyname/RunByName.h"

#include "execution/Dispatcher.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"

namespace tvk {

bool runbyname::run(Dispatcher& dispatcher, const PresetLibrary& library, const QString& preset, const QString& item)
{
    return dispatcher.run(presetitems::find(library, preset, item));
}

WindowlessRunner::WindowlessRunner(std::function<QWidget*()> dialogParent)
    : m_context(std::move(dialogParent))
    , m_runs(m_context)
{
}

bool WindowlessRunner::run(const PresetLibrary& library, const QString& preset, const QString& item)
{
    m_context.setPresetFolder(library.personalFolder());
    return runbyname::run(m_runs.dispatcher(), library, preset, item);
}

} // namespace tvk
