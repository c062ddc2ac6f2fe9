#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

class tarvisk;

// "tarvisk.ini" in the preset folder, group "MainWindow": the window's state,
// geometry, last preset and display mode.
class TARVISK_EXPORT WindowSettings {
public:
    static QString filePath(const tarvisk& window);
    // Restores state and geometry, selects the remembered preset (or
    // "sample") and applies the display mode.
    static void restore(tarvisk& window);
    static void save(const tarvisk& window);
};

} // namespace tvk
