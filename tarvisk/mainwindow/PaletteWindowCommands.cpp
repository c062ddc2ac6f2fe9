/*
 * Carries out the palette's keyboard commands by calling the item, preset and search subsystems.
 * Each command runs its call inside runReported, with a phrase that names the action for the
 * report. Editing and removing first turn the view's index into an item of the item model through
 * itemAt, while the other commands that take an index leave its meaning to PaletteSearch. The four
 * collaborators are held by reference, so they must outlive this object.
 */
#include "mainwindow/PaletteWindowCommands.h"

#include "common/FailureReport.h"
#include "context/PaletteContext.h"
#include "itemcommands/ItemCommands.h"
#include "items/ItemFilterProxy.h"
#include "presets/PresetCommands.h"
#include "search/PaletteSearch.h"

#include <QStandardItemModel>

namespace tvk {

PaletteWindowCommands::PaletteWindowCommands(PaletteContext& context, ItemCommands& itemCommands,
                                             PresetCommands& presetCommands, PaletteSearch& search)
    : m_context(context)
    , m_itemCommands(itemCommands)
    , m_presetCommands(presetCommands)
    , m_search(search)
{
}

QStandardItem* PaletteWindowCommands::itemAt(const QModelIndex& index) const
{
    // The proxy can map only its own indexes. While the list shows another model, such as the rows
    // found in every preset, the answer is null, and editItem and removeItem then do nothing.
    if (!index.isValid() || index.model() != &m_context.shownItems())
        return nullptr;
    return m_context.items().itemFromIndex(m_context.shownItems().mapToSource(index));
}

void PaletteWindowCommands::runItem(const QModelIndex& index)
{
    // The click's own handler: the same dispatch and the same boxes.
    runReported("running the item", [&] { m_search.runShown(index); });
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
    // The search resolves the index here, not itemAt, so a row that is not in the filter proxy
    // still reaches showMenu through shownAt.
    runReported("the item menu", [&] { m_itemCommands.showMenu(m_search.shownAt(index), globalPos); });
}

void PaletteWindowCommands::toggleMatching()
{
    runReported("switching the filter", [&] { m_search.toggleMatchMode(); });
}

void PaletteWindowCommands::toggleScope()
{
    runReported("switching the search", [&] { m_search.toggleScope(); });
}

void PaletteWindowCommands::pinItem(const QModelIndex& index)
{
    runReported("pinning the item", [&] { m_search.togglePin(index); });
}

void PaletteWindowCommands::openInPreset(const QModelIndex& index)
{
    runReported("opening the item's preset", [&] { m_search.openInPreset(index); });
}

} // namespace tvk
