#pragma once

#include <QString>

namespace tvk {

// The host mode as the importing Python's modules tell it (HostDetection
// decides which modules mean which host).
class HostModules {
public:
    // HostDetection::decide() with real imports in the running interpreter
    // (GIL held).
    static QString detect();

    // Imports `name`; every error of the import is swallowed.
    static bool canImport(const char* name);
};

} // namespace tvk
