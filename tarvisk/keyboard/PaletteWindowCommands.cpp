/*
 * Carries out the keyboard's commands through the window's own operations and the item menu, each
 * inside runReported, so that a std::exception ends only that action. Indexes belong to the
 * filtered model; itemAt maps them to items of the source model, while runItem hands its index on
 * unchanged. The window and the item commands are held by reference and must outlive this object.
 */
#include "PaletteWindowCommands.h"

#include "FailureReport.h"
#include "ItemCommands.h"
#include "ItemFilterProxy.h"
#include "tarvisk.h"

#include <QStandardItemModel>

namespace tvk {

PaletteWindowCommands::PaletteWindowCommands(tarvisk& window, ItemCommands& itemCommands)
    : m_window(window)
    , m_itemCommands(itemCommands)
{
}

QStandardItem* PaletteWindowCommands::itemAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // Rows differ once the filter hides some: shown row 0 may be source row 5.
    return m_window.itemsModel->itemFromIndex(m_window.itemsProxyModel->mapToSource(index));
}

void PaletteWindowCommands::runItem(const QModelIndex& index)
{
    // The click's own handler: the same dispatch and the same boxes.
    runReported("running the item", [&] { m_window.itemClicked(index); });
}

void PaletteWindowCommands::addItem()
{
    runReported("adding an item", [&] { m_window.actionNew(); });
}

void PaletteWindowCommands::editItem(const QModelIndex& index)
{
    runReported("editing the item", [&] {
        if (QStandardItem* item = itemAt(index))
            m_window.actionEdit(item);
    });
}

void PaletteWindowCommands::removeItem(const QModelIndex& index)
{
    runReported("removing the item", [&] {
        if (QStandardItem* item = itemAt(index))
            m_window.actionRemove(item);
    });
}

void PaletteWindowCommands::savePreset()
{
    runReported("saving the preset", [&] { m_window.actionSave(); });
}

void PaletteWindowCommands::savePresetAs()
{
    runReported("saving the preset", [&] { m_window.actionSaveAs(); });
}

void PaletteWindowCommands::itemMenu(const QModelIndex& index, const QPoint& globalPos)
{
    // An invalid index becomes a null item, which stands for empty space.
    runReported("the item menu", [&] { m_itemCommands.showMenu(itemAt(index), globalPos); });
}

} // namespace tvk
