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
    // Runs an item of the open preset as a click on it would, wherever the
    // record comes from.
    void run(const ItemRecord& item);
    // The same for an item of the preset named `preset`, open or not: the
    // same runner, boxes and run record as a click in that preset.
    void run(const ItemRecord& item, const QString& preset);

    // Told of every item handed to its runner, before it runs: the name of
    // its preset (empty when it belongs to none) and the item.
    using RunListener = std::function<void(const QString& preset, const ItemRecord& item)>;
    void addRunListener(RunListener listener);

private:
    QString openPresetName() const;

    PaletteContext& m_context;
    RunLog& m_runs;
    const RunnerTable& m_runners;
    QList<RunListener> m_listeners;
};

} // namespace tvk
