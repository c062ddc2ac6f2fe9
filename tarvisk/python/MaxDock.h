#pragma once

#include <QString>

#include <optional>

namespace tvk {

// The docked palette in 3ds Max 2022 and later: a dock widget of the host's
// main window with a fixed object name, so that the layout that 3ds Max
// saves puts it back where it was (GIL held throughout).
class MaxDock {
public:
    static const char* const objectName;

    // Creates the dock widget with the palette in it, or shows and raises the
    // one that exists (with a new palette when its palette was closed).
    static void dock(const std::optional<QString>& tarvisk_preset);
};

} // namespace tvk
