#pragma once

#include "keyboard/PaletteCommands.h"

class QStandardItem;

namespace tvk {

class Dispatcher;
class ItemCommands;
class PaletteContext;
class PresetCommands;

// The keyboard's commands as the subsystems that a click or the context menu
// reaches, each a user action whose failure is reported on the error output
// as a click's is.
class PaletteWindowCommands : public PaletteCommands {
public:
    PaletteWindowCommands(PaletteContext& context, Dispatcher& dispatcher, ItemCommands& itemCommands,
                          PresetCommands& presetCommands);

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

    PaletteContext& m_context;
    Dispatcher& m_dispatcher;
    ItemCommands& m_itemCommands;
    PresetCommands& m_presetCommands;
};

} // namespace tvk
