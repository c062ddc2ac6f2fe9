#pragma once

#include "tarvisk_export.h"

#include <QString>

#include <functional>

namespace tvk {

// Decides the host mode `_mode` from the modules that the importing Python
// can load: "maya" over "3dsmax" over "Standalone".
class TARVISK_EXPORT HostDetection {
public:
    // Whether a module can be imported; a failure of any kind means no.
    using ModuleProbe = std::function<bool(const char* name)>;

    // 3ds Max needs pymxs together with MaxPlus (up to 2021) or qtmax (2022
    // and later); pymxs alone is not enough. maya wins over 3ds Max.
    static QString decide(const ModuleProbe& canImport);

    // Sets `_mode` on the first call only, so that the mode never changes
    // once decided: the standalone program settles "Standalone" this way
    // before any Python exists, and a later import of the module (for
    // example from a Python item) leaves it alone.
    static void decideOnce(const std::function<QString()>& decision);

private:
    static bool s_decided;
};

} // namespace tvk
