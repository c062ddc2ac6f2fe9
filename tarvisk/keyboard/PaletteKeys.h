#pragma once

#include "tarvisk_export.h"

#include <QKeySequence>
#include <QList>

class QKeyEvent;

namespace tvk {

// The commands that keys reach from anywhere in the window, and the item
// list's Delete; one table for the key handling and for the context menu,
// which shows the first key of each.
enum class PaletteCommand {
    None,
    Find,
    SavePreset,
    SavePresetAs,
    AddItem,
    EditItem,
    RemoveItem,
    ItemMenu,
    // The filter's choices, and the items it shows.
    ToggleMatching,
    ToggleScope,
    PinItem,
    OpenInPreset,
    // Runs one of the first nine shown items (shownRowOf says which).
    RunShown,
};

namespace palettekeys {

// The keys of a command, the one to show first; empty for None.
TARVISK_EXPORT QList<QKeySequence> keysOf(PaletteCommand command);
// The key to show beside a command's menu entry.
TARVISK_EXPORT QKeySequence shownKeyOf(PaletteCommand command);
// The window-wide command (everything but RemoveItem) a key press asks for.
TARVISK_EXPORT PaletteCommand windowCommandOf(const QKeyEvent* event);
// Whether a key press is one of the keys of a command.
TARVISK_EXPORT bool matches(const QKeyEvent* event, PaletteCommand command);
// The shown row (0 to 8) a RunShown key asks for; -1 for any other key.
TARVISK_EXPORT int shownRowOf(const QKeyEvent* event);
// The shown row a RunShown key sequence asks for; -1 for any other.
TARVISK_EXPORT int shownRowOf(const QKeySequence& key);

} // namespace palettekeys

} // namespace tvk
