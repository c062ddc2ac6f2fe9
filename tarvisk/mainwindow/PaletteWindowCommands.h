#pragma once

#include "keyboard/PaletteCommands.h"

class QStandardItem;

namespace tvk {

class ItemCommands;
class PaletteContext;
class PaletteSearch;
class PresetCommands;

// The keyboard's commands as the subsystems that a click or the context menu
// reaches, each a user action whose failure is reported on the error output
// as a click's is.
class PaletteWindowCommands : public PaletteCommands {
public:
    PaletteWindowCommands(PaletteContext& context, ItemCommands& itemCommands, PresetCommands& presetCommands,
                          PaletteSearch& search);

    void runItem(const QModelIndex& index) override;
    void addItem() override;
    void editItem(const QModelIndex& index) override;
    void removeItem(const QModelIndex& index) override;
    void savePreset() override;
    void savePresetAs() override;
    void itemMenu(const QModelIndex& index, const QPoint& globalPos) override;
    void toggleMatching() override;
    void toggleScope() override;
    void pinItem(const QModelIndex& index) override;
    void openInPreset(const QModelIndex& index) override;

private:
    // The item of the item model behind an index of the filtered view (none
    // for a row found in every preset).
    QStandardItem* itemAt(const QModelIndex& index) const;

    PaletteContext& m_context;
    ItemCommands& m_itemCommands;
    PresetCommands& m_presetCommands;
    PaletteSearch& m_search;
};

} // namespace tvk
