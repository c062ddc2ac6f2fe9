#pragma once

#include "tarvisk_export.h"

#include <QString>

namespace tvk {

// Host mode: "Standalone", "maya" or "3dsmax"; decided once when the module
// loads (host/HostDetection). The standalone program never changes it. It
// also names the preset folder of the mode and its sample presets.
TARVISK_EXPORT extern QString _mode;

} // namespace tvk
