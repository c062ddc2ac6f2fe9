#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace tvk {

// The host's main window that the tool window is parented to, found through
// the host's Python (GIL held). Errors of the host accessors are not caught:
// they reach the caller of the entry function.
class HostMainWindow {
public:
    // The main window for a host mode; null for "Standalone".
    static QWidget* find(const QString& mode);

    // Maya: the address that maya.OpenMayaUI.MQtUtil.mainWindow() gives.
    static QWidget* maya();
    // 3ds Max: MaxPlus.GetQMaxMainWindow() where MaxPlus exists, else
    // qtmax.GetQMaxMainWindow() (2022 and later).
    static QWidget* max();

    // The live widget of this application at `address`. An address is only
    // followed once it is known to be one of the application's widgets: a
    // host that hands over something else (or a build against another Qt)
    // gets an error instead of a crash.
    static QWidget* widgetAt(std::uintptr_t address, const char* accessor);

    // Keeps 3ds Max's keyboard shortcuts from firing while the window (its
    // filter field above all) has focus; nothing where qtmax lacks it.
    static void disableMaxAccelerators(QWidget* window);
};

} // namespace tvk
