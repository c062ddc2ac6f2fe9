#pragma once

#include "PaletteCommands.h"

class QStandardItem;

namespace tvk {

class ItemCommands;
class tarvisk;

// The keyboard's commands as the window's own operations, each a user action
// whose failure is reported on the error output as a click's is.
class PaletteWindowCommands : public PaletteCommands {
public:
    PaletteWindowCommands(tarvisk& window, ItemCommands& itemCommands);

    void runItem(const QModelIndex& index) override;
    void addItem() override;
    void editItem(const QModelIndex& index) override;
    void removeItem(const QModelIndex& index) override;
    void savePreset() override;
    void savePresetAs() override;
    void itemMenu(const QModelIndex& index, const QPoint& globalPos) override;

private:
    // The item of the item model behind an index of the filtered view.
    QStandardItem* itemAt(const QModelIndex& index) const;

    tarvisk& m_window;
    ItemCommands& m_itemCommands;
};

} // namespace tvk
