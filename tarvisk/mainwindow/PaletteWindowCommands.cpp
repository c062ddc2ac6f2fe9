#include "mainwindow/PaletteWindowCommands.h"

#include "common/FailureReport.h"
#include "context/PaletteContext.h"
#include "execution/Dispatcher.h"
#include "itemcommands/ItemCommands.h"
#include "items/ItemFilterProxy.h"
#include "presets/PresetCommands.h"

#include <QStandardItemModel>

namespace tvk {

PaletteWindowCommands::PaletteWindowCommands(PaletteContext& context, Dispatcher& dispatcher,
                                             ItemCommands& itemCommands, PresetCommands& presetCommands)
    : m_context(context)
    , m_dispatcher(dispatcher)
    , m_itemCommands(itemCommands)
    , m_presetCommands(presetCommands)
{
}

QStandardItem* PaletteWindowCommands::itemAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return m_context.items().itemFromIndex(m_context.shownItems().mapToSource(index));
}

void PaletteWindowCommands::runItem(const QModelIndex& index)
{
    // The click's own handler: the same dispatch and the same boxes.
    runReported("running the item", [&] { m_dispatcher.itemClicked(index); });
}

void PaletteWindowCommands::addItem()
{
    runReported("adding an item", [&] { m_itemCommands.actionNew(); });
}

void PaletteWindowCommands::editItem(const QModelIndex& index)
{
    runReported("editing the item", [&] {
        if (QStandardItem* item = itemAt(index))
            m_itemCommands.actionEdit(item);
    });
}

void PaletteWindowCommands::removeItem(const QModelIndex& index)
{
    runReported("removing the item", [&] {
        if (QStandardItem* item = itemAt(index))
            m_itemCommands.actionRemove(item);
    });
}

void PaletteWindowCommands::savePreset()
{
    runReported("saving the preset", [&] { m_presetCommands.actionSave(); });
}

void PaletteWindowCommands::savePresetAs()
{
    runReported("saving the preset", [&] { m_presetCommands.actionSaveAs(); });
}

void PaletteWindowCommands::itemMenu(const QModelIndex& index, const QPoint& globalPos)
{
    runReported("the item menu", [&] { m_itemCommands.showMenu(itemAt(index), globalPos); });
}

} // namespace tvk
