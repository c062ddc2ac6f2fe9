#pragma once

#include <QModelIndex>
#include <QPoint>

namespace tvk {

// What the keyboard asks of the window: the commands that a click or the
// context menu runs, on indexes of the item list's own (filtered) model.
// Each one reports its failures itself; none throws.
class PaletteCommands {
public:
    virtual ~PaletteCommands() = default;

    virtual void runItem(const QModelIndex& index) = 0;
    virtual void addItem() = 0;
    virtual void editItem(const QModelIndex& index) = 0;
    virtual void removeItem(const QModelIndex& index) = 0;
    virtual void savePreset() = 0;
    virtual void savePresetAs() = 0;
    // The item list's context menu at a screen position, for `index`, or
    // with the entries of empty space when the index is invalid.
    virtual void itemMenu(const QModelIndex& index, const QPoint& globalPos) = 0;

    // The filter's matching mode and scope, each switched to the other.
    virtual void toggleMatching() = 0;
    virtual void toggleScope() = 0;
    // Pins the item as a favourite, or unpins it.
    virtual void pinItem(const QModelIndex& index) = 0;
    // Opens the preset of an item found in every preset, with the item
    // current.
    virtual void openInPreset(const QModelIndex& index) = 0;
};

} // namespace tvk
