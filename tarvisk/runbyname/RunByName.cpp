/*
 * Looks up an item by preset and name, runs it through a dispatcher, and counts the run when it
 * started and a store was given. WindowlessRunner brings its own dispatcher and store to the same
 * function.
 */
#include "runbyname/RunByName.h"

#include "execution/Dispatcher.h"
#include "presets/PresetItems.h"
#include "presets/PresetLibrary.h"

namespace tvk {

bool runbyname::run(Dispatcher& dispatcher, const PresetLibrary& library, const QString& preset, const QString& item,
                    UsageStore* usage)
{
    const ItemRecord found = presetitems::find(library, preset, item);
    const bool ran = dispatcher.run(found);
    // Counted once it started, under the key a palette on this library uses.
    if (ran && usage)
        usage->recordRun({UsageStore::libraryOf(library.personalFolder()), preset, found.name});
    return ran;
}

// m_runs is built on m_context, so m_context must stay declared before it.
WindowlessRunner::WindowlessRunner(std::function<QWidget*()> dialogParent, const QString& usageFile)
    : m_context(std::move(dialogParent))
    , m_runs(m_context)
    , m_usage(usageFile)
{
}

bool WindowlessRunner::run(const PresetLibrary& library, const QString& preset, const QString& item)
{
    // Set on each call, since the library may differ from the previous one.
    m_context.setPresetFolder(library.personalFolder());
    return runbyname::run(m_runs.dispatcher(), library, preset, item, &m_usage);
}

} // namespace tvk
