#pragma once

#include "tarvisk_export.h"

class QMainWindow;
class QWidget;

namespace tvk {

// A palette docked in a host: the visible window `ui` made a plain part of a
// docking container that the host lays out and remembers (a Maya workspace
// control, a dock widget of the 3ds Max main window) instead of a window of
// its own.
class TARVISK_EXPORT PaletteDock {
public:
    // Puts `ui` into `container`: as the widget of a QDockWidget (whose title
    // then follows the palette's, " *" included), else into the container's
    // layout, which is made when the container has none.
    static void embed(QMainWindow& ui, QWidget& container);

    // Whether `ui` lives in a container rather than in a window of its own.
    static bool isDocked(const QWidget& ui);

    // The open palette inside `container`; null when it holds none (never
    // built, closed, or gone with its window object).
    static QMainWindow* paletteIn(const QWidget* container);

    // Closes the palette in `container` the normal way (settings written,
    // unsaved-preset question). A palette that stays open (its preset could
    // not be saved) leaves the container for a window of its own under
    // `floatingParent`, so that nothing is lost when the host deletes the
    // container. True when no palette is left in the container.
    static bool closeIn(QWidget* container, QWidget* floatingParent);

    // A close request to `container` first closes its palette; while the
    // palette stays open, so does the container.
    static void closeWithContainer(QWidget& container);
};

} // namespace tvk
