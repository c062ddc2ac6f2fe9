#pragma once

#include "ItemRecord.h"
#include "tarvisk_export.h"

#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

namespace tvk {

class PaletteContext;
class RunLog;
class RunnerTable;

// Runs a clicked item: looks up the runner of its language and program type.
class TARVISK_EXPORT Dispatcher {
public:
    Dispatcher(PaletteContext& context, RunLog& runs, const RunnerTable& runners);
    // `index` is a row of the list's filtered view.
    void itemClicked(const QModelIndex& index);
    // Runs an item as a click on it would, wherever the item comes from.
    // False when no runner takes its kind or the runner says it did not run;
    // a failure that the runner does not handle itself is thrown on.
    bool run(const ItemRecord& item);

    // Told of every item handed to its runner, before it runs.
    using RunListener = std::function<void(const ItemRecord& item)>;
    void addRunListener(RunListener listener);
    // Told of every item whose runner says it ran (a program or batch file
    // started, a script finished without error).
    void addStartedListener(RunListener listener);

private:
    PaletteContext& m_context;
    RunLog& m_runs;
    const RunnerTable& m_runners;
    QList<RunListener> m_listeners;
    QList<RunListener> m_startedListeners;
};

} // namespace tvk
