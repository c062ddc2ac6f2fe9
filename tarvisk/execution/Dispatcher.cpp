/*
 * Takes an item from a click or from a caller to its runner. itemClicked() maps the row to its
 * record and hands it to run(), which finds the runner, tells the run listeners, runs the item
 * through the host and then tells the started listeners if the runner reported success. Listeners
 * are called in the order they were added.
 */
#include "execution/Dispatcher.h"

#include "ModalDialogs.h"
#include "context/PaletteContext.h"
#include "execution/RunLog.h"
#include "execution/RunnerTable.h"
#include "host/Host.h"
#include "items/ItemFactory.h"
#include "items/ItemFilterProxy.h"

#include <QStandardItemModel>

#include <stdexcept>

namespace tvk {

Dispatcher::Dispatcher(PaletteContext& context, RunLog& runs, const RunnerTable& runners)
    : m_context(context)
    , m_runs(runs)
    , m_runners(runners)
{
}

void Dispatcher::itemClicked(const QModelIndex& index)
{
    // Views report rows of the filtered view; the item is the source row.
    const QModelIndex source = m_context.shownItems().mapToSource(index);
    const QStandardItem* item = m_context.items().itemFromIndex(source);
    if (!item)
        throw std::runtime_error("the clicked row holds no item");
    run(itemfactory::recordOf(item));
}

void Dispatcher::addRunListener(RunListener listener)
{
    m_listeners.append(std::move(listener));
}

void Dispatcher::addStartedListener(RunListener listener)
{
    m_startedListeners.append(std::move(listener));
}

bool Dispatcher::run(const ItemRecord& item)
{
    // The table is keyed by both parts joined: language "python" and type "file" look up
    // "python_file".
    const QString key = item.language + QLatin1Char('_') + item.program_type;
    const RunnerTable::Runner* runner = m_runners.find(key);
    if (!runner) {
        // No listener hears of an item without a runner.
        ModalDialogs::instance().critical(m_context.dialogParent(), QStringLiteral("Error"),
                                          QStringLiteral("unknown program type: ") + key);
        return false;
    }
    for (const RunListener& listener : std::as_const(m_listeners))
        listener(item);
    // Lives until run() returns, so it spans the runner and the started listeners.
    const RunLog::ItemScope named(m_runs, item.name);
    const QString& argument = item.program_type == QLatin1String("file") ? item.program_path : item.program_code;
    // Inside a host a script item is one undo step.
    const bool ran = Host::current().runItem(item, [&] { return (*runner)(argument); });
    // A runner that throws skips this, though the run listeners were already told.
    if (ran) {
        for (const RunListener& listener : std::as_const(m_startedListeners))
            listener(item);
    }
    return ran;
}

} // namespace tvk
