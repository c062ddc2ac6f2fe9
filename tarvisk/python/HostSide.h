#pragma once

#include <QString>

namespace tvk {

// The one place where the host of the process is chosen from the host mode,
// as a host's Python imports the module: Maya's or 3ds Max's, or none for
// "Standalone". Inside a host, the items of every preset of the host's
// preset folder become host commands from then on (HostCommandSync).
class HostSide {
public:
    // Once, as the module is imported.
    static void settle(const QString& mode);
    // A palette has opened: the preset folder may just have been made and
    // seeded, and there may be an application object to watch it with now.
    static void paletteOpened();
};

} // namespace tvk
